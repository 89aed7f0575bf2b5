#pragma once
// The output settings dialog ("Ouput Setting", template 215): the output
// profile with its quick setting and customisation, the output folder, the
// video aspect, the recorder's file name and whether the dialog shows
// before each recording. The player/recorder window opens it with the
// before-recording flag set before a recording, clear from its "Output
// format Settings" button; without the flag the "Display Output Setting
// Dialog before ripper" box is hidden and the dialog is 30 pixels shorter.
#include <array>
#include <string>

#include "platform/message_queue.h"
#include "ui/settings/settings_dialog_view.h"

namespace tarn {

struct AppSettings;
class ProfileCatalogue;
struct QuickSettingList;

enum OutputSettingsControl : int {
  kIdOutputProfile = 1522,
  kIdOutputQuickSettings = 1524,
  kIdOutputCustomize = 1502,
  kIdOutputFolder = 1499,
  kIdOutputOpenFolder = 1500,
  kIdOutputAspect = 1523,
  kIdOutputFileName = 1501,
  kIdOutputBeforeRecording = 1602,
};
// The folder field's own browse button carries no id of its own.
inline constexpr int kIdOutputFolderBrowse = 0;

inline constexpr const char* kOutputSettingTitle = "Ouput Setting";
inline constexpr int kOutputSettingTemplate = 215;
inline constexpr int kQuickSettingsDropWidth = 290;
inline constexpr int kBeforeRecordingRowHeight = 30;

// The dialog's controls from top to bottom with their texts (a field's or
// list's text is its label).
inline constexpr std::array<SettingsControlText, 10> kOutputSettingsTexts{{
    {kIdOutputProfile, "Output Profile:"},
    {kIdOutputQuickSettings, "Profile Setting:"},
    {kIdOutputCustomize, "..."},
    {kIdOutputFolder, "Output Folder:"},
    {kIdOutputOpenFolder, "..."},
    {kIdOutputAspect, "Video Asepct:"},
    {kIdOutputFileName, "Output File Name:"},
    {kIdOutputBeforeRecording, "Display Output Setting Dialog before ripper"},
    {kIdSettingsDialogOk, "OK"},
    {kIdSettingsDialogCancel, "Cancel"},
}};
inline constexpr std::array<const char*, 2> kVideoAspectChoices{"Keep Original Aspect", "Zoom To Full Screen"};

// The stem of the recorder's file name from the text of the file name
// field: with a ".", a "." first gives "Unknow", otherwise the text before
// the first "."; without one, the text trimmed of spaces with each of
// ? " \ / * : < > | turned into "_". A "/" before the dot is turned into
// "_" too, as it would name a folder.
std::string OutputStemFromFileName(const std::string& text);

class OutputSettingsView : public SettingsDialogView {
 public:
  // The selector's face: the current profile's short name and category icon.
  virtual void SetProfileFace(const std::string& text, int icon) = 0;
  virtual void SetQuickSettings(const QuickSettingList& list) = 0;
  // Shows or hides the before-recording box (hidden: the dialog shrinks by
  // its row and the buttons move up).
  virtual void ShowBeforeRecordingBox(bool show) = 0;
  // The customisation dialog, modal; true on OK.
  virtual bool OpenCustomization() = 0;
  // Opens the folder in the file manager: 1 when the desktop took it, 0
  // when not.
  virtual int OpenFolder(const std::string& folder) = 0;
};

class OutputSettingsLogic {
 public:
  OutputSettingsLogic(AppSettings& settings, ProfileCatalogue& catalogue, OutputSettingsView& view,
                      bool beforeRecording);

  // The dialog's queue (UM_PROFILE_CHANGED, UM_OUTPUT_FOLDER_CHANGED).
  platform::MessageQueue& Queue() { return queue_; }
  bool BeforeRecording() const { return beforeRecording_; }

  void Init();
  // A button of the dialog was clicked (kIdOutputFolderBrowse for the
  // folder field's browse button).
  void Clicked(int id);
  // A quick setting was chosen in the list.
  void QuickSettingChosen(int position);

 private:
  intptr_t Handle(const platform::Message& message);
  void ProfileChanged();
  void Customize();
  void BrowseFolder();
  void OpenOutputFolder();
  void Ok();
  std::string ProfileExt() const;

  AppSettings& settings_;
  ProfileCatalogue& catalogue_;
  OutputSettingsView& view_;
  bool beforeRecording_;
  platform::MessageQueue queue_;
};

}  // namespace tarn
