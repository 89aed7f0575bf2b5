#pragma once
// The general settings dialog ("General Setting", template 214): output
// folder, fast-forward to the main movie, shutdown after converting, the
// start screen, encoder threads and the preview while ripping. It edits
// the settings record in memory; the file is written at the end of the
// program.
#include <array>

#include "ui/settings/settings_dialog_view.h"

namespace tarn {

struct AppSettings;

enum GeneralSettingsControl : int {
  kIdGeneralOutputFolder = 1499,
  kIdGeneralBrowse = 1500,
  kIdGeneralFastForward = 1501,
  kIdGeneralShutdown = 1502,
  kIdGeneralDvdPlayer = 1503,
  kIdGeneralListDialog = 1504,
  kIdGeneralPreview = 1602,
  kIdGeneralThreads = 1604,
};

inline constexpr const char* kGeneralSettingTitle = "General Setting";
inline constexpr int kGeneralSettingTemplate = 214;

// The dialog's controls from top to bottom with their texts (a field's
// or list's text is its label).
inline constexpr std::array<SettingsControlText, 10> kGeneralSettingsTexts{{
    {kIdGeneralOutputFolder, "Output Folder:"},
    {kIdGeneralBrowse, "..."},
    {kIdGeneralFastForward, "Fast forward to main movie when starting play."},
    {kIdGeneralShutdown, "Showdown computer when complete converting."},
    {kIdGeneralDvdPlayer, "DVD Player"},
    {kIdGeneralListDialog, "List Dialog"},
    {kIdGeneralThreads, "Encoder Using Threads:"},
    {kIdGeneralPreview, "Show preview video when ripping"},
    {kIdSettingsDialogOk, "Save"},
    {kIdSettingsDialogCancel, "Cancel"},
}};
inline constexpr const char* kStartScreenLabel = "Start Screen:";

class GeneralSettingsLogic {
 public:
  GeneralSettingsLogic(AppSettings& settings, SettingsDialogView& view) : settings_(settings), view_(view) {}

  void Init();
  // A button, a radio button or a check box of the dialog was clicked.
  void Clicked(int id);

 private:
  void Save();

  AppSettings& settings_;
  SettingsDialogView& view_;
};

}  // namespace tarn
