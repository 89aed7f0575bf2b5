#pragma once
// The customisation dialog ("Settings", template 170): the current
// profile's quick settings and value lists, the volume and the metadata.
// Its widgets implement the dialog logic's view and forward every choice
// to it; the logic holds the choices until OK applies them to the profile.
#include <QDialog>
#include <map>

#include "ui/profile_menu/customize_settings_logic.h"

class QLabel;
class QSlider;

namespace tarn {
struct AppSettings;
class ProfileCatalogue;
}  // namespace tarn

namespace tarn::qt {

class CustomizeSettingsDialog : public QDialog, public CustomizeSettingsView {
  Q_OBJECT

 public:
  CustomizeSettingsDialog(ProfileCatalogue& catalogue, AppSettings& settings, QWidget* parent);

  // The control of id `id` (a list, a text field, the slider, a button).
  QWidget* Control(int id) const;
  const CustomizeSettingsLogic& Logic() const { return logic_; }

  // CustomizeSettingsView
  void SetListItems(int id, const std::vector<std::string>& items) override;
  void SelectListItem(int id, int position) override;
  void EnableControl(int id, bool enable) override;
  void ApplyLayout(const SettingsLayout& layout) override;
  void SetVolume(int position, const std::string& text) override;
  void SetText(int id, const std::string& text) override;
  std::string Text(int id) const override;
  void EndDialog(bool ok) override;

 public slots:
  void reject() override;  // Esc and the close box cancel through the logic

 private:
  std::map<int, QWidget*> fields_;
  std::map<int, QLabel*> labels_;
  QSlider* volume_ = nullptr;
  QLabel* volumeText_ = nullptr;
  bool filling_ = false;  // set while the logic fills a control
  CustomizeSettingsLogic logic_;
};

}  // namespace tarn::qt
