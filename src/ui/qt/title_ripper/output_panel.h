#pragma once
// The output choices: the profile button and its quick settings, the
// selected title's audio track, subtitle and angle, the picture aspect, the
// output folder, the encoder threads and the shutdown choice. Every change
// goes to the window's logic.
#include <QWidget>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace tarn {
class CDialogSrcList;
class ProfileCatalogue;
}

namespace tarn::qt {

class ImageButton;
class ProfileSelector;

class OutputPanel : public QWidget {
  Q_OBJECT

 public:
  explicit OutputPanel(QWidget* parent);
  // Binds the window's logic and the profiles the selector offers; a
  // profile chosen in its menu reaches the window as UM_PROFILE_CHANGED.
  void Bind(CDialogSrcList* logic, ProfileCatalogue& catalogue);
  ProfileSelector* Selector() const { return profile_; }

  void SetProfile(const QString& text, int icon);
  void SetQuickSettings(const std::vector<std::string>& names, int selected, int enable);
  void SetList(int id, const std::vector<std::string>& items, int selected);
  void SetShutdownChecked(bool checked);
  void SetOutputFolder(const QString& folder);
  QString OutputFolder() const;

 private:
  QComboBox* AddList(int id, const QString& label, QWidget* parent);

  CDialogSrcList* logic_ = nullptr;
  ProfileSelector* profile_;
  ImageButton* customize_;
  QComboBox* quick_;
  std::map<int, QComboBox*> lists_;
  QLineEdit* folder_;
  QToolButton* browse_;
  ImageButton* openFolder_;
  QCheckBox* shutdown_;
  bool filling_ = false;  // set while the logic fills a list
};

}  // namespace tarn::qt
