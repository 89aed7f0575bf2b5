/*
 * Runs each settings dialog on the stack as a modal loop through exec and returns true only when
 * it ends Accepted; the dialog is destroyed on return either way.
 */
#include "ui/qt/settings/settings_dialogs.h"

#include "ui/qt/settings/general_settings_dialog.h"
#include "ui/qt/settings/output_settings_dialog.h"

namespace tarn::qt {

// The dialog works directly on `settings`, so whatever it writes there stays written whatever this
// returns.
bool ShowGeneralSettings(QWidget* parent, AppSettings& settings) {
  GeneralSettingsDialog dialog(settings, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool ShowOutputSettings(QWidget* parent, AppSettings& settings, ProfileCatalogue& catalogue, bool beforeRecording) {
  OutputSettingsDialog dialog(settings, catalogue, beforeRecording, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace tarn::qt
