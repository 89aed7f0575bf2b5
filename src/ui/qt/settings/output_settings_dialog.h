#pragma once
// The output settings dialog's widgets, a view of OutputSettingsLogic: the
// profile selector with its menu, the quick settings and the customisation
// button, the output folder with its own browse button and the button that
// opens it, the video aspect, the file name, the before-recording box,
// "OK" and "Cancel".
#include "ui/qt/settings/settings_dialog_base.h"
#include "ui/settings/output_settings_logic.h"

class QCheckBox;

namespace tarn::qt {

class ProfileSelector;

class OutputSettingsDialog : public SettingsDialogBase<OutputSettingsView> {
  Q_OBJECT

 public:
  OutputSettingsDialog(AppSettings& settings, ProfileCatalogue& catalogue, bool beforeRecording, QWidget* parent);
  OutputSettingsLogic& Logic() { return logic_; }
  ProfileSelector& Selector() const { return *selector_; }
  // The folder field's own browse button.
  QAbstractButton& FolderBrowseButton() const { return *browse_; }

  // OutputSettingsView
  void SetProfileFace(const std::string& text, int icon) override;
  void SetQuickSettings(const QuickSettingList& list) override;
  void ShowBeforeRecordingBox(bool show) override;
  bool OpenCustomization() override;
  int OpenFolder(const std::string& folder) override;

 private:
  AppSettings& settings_;
  ProfileCatalogue& catalogue_;
  ProfileSelector* selector_;
  QAbstractButton* browse_;
  QCheckBox* beforeRecording_;
  OutputSettingsLogic logic_;
};

}  // namespace tarn::qt
