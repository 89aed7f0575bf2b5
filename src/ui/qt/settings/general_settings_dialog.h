#pragma once
// The general settings dialog's widgets, a view of GeneralSettingsLogic:
// the output folder with its browse button, the fast-forward and shutdown
// boxes, the start screen pair, the encoder threads and the preview box,
// "Save" and "Cancel".
#include "ui/qt/settings/settings_dialog_base.h"
#include "ui/settings/general_settings_logic.h"

namespace tarn::qt {

class GeneralSettingsDialog : public SettingsDialogBase<SettingsDialogView> {
  Q_OBJECT

 public:
  GeneralSettingsDialog(AppSettings& settings, QWidget* parent);
  GeneralSettingsLogic& Logic() { return logic_; }

 private:
  GeneralSettingsLogic logic_;
};

}  // namespace tarn::qt
