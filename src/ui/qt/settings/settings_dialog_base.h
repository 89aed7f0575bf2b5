#pragma once
// What both settings dialogs share: their controls found by id for the
// logic's view calls (a line edit's text, a check or radio button's state,
// a drop-down list's entries and selection), their texts, labels and
// "Save"/"OK" and "Cancel" row, the folder picker, the "GenDialog" skin
// and the ending. `View` is the logic's view interface.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "ui/qt/widgets/accessible_names.h"
#include "ui/settings/settings_dialog_view.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {

template <class View>
class SettingsDialogBase : public QDialog, public View {
 public:
  SettingsDialogBase(int templateId, const char* title, std::span<const SettingsControlText> texts, QWidget* parent)
      : QDialog(parent), texts_(texts) {
    setObjectName(QStringLiteral("id%1").arg(templateId));
    SetStyleClass(*this, kGenDialogClass);
    setWindowTitle(QString::fromLatin1(title));
  }

  // The control of id `id`, or null.
  QWidget* Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
  }

  void SetText(int id, const std::string& text) override {
    if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) {
      edit->setText(QString::fromStdString(text));
      edit->setCursorPosition(0);
    }
  }
  std::string Text(int id) const override {
    auto* edit = qobject_cast<QLineEdit*>(Control(id));
    return edit ? edit->text().toStdString() : std::string();
  }
  void SetChecked(int id, bool checked) override {
    if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) button->setChecked(checked);
  }
  bool Checked(int id) const override {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    return button && button->isChecked();
  }
  void SetList(int id, const std::vector<std::string>& items, int selected) override {
    auto* list = qobject_cast<QComboBox*>(Control(id));
    if (!list) return;
    filling_ = true;
    list->clear();
    for (const std::string& item : items) list->addItem(QString::fromStdString(item));
    list->setCurrentIndex(selected >= 0 && selected < list->count() ? selected : -1);
    filling_ = false;
  }
  int ListSelection(int id) const override {
    auto* list = qobject_cast<QComboBox*>(Control(id));
    return list ? list->currentIndex() : -1;
  }
  std::string PickFolder(const std::string& title) override {
    return QFileDialog::getExistingDirectory(this, QString::fromStdString(title), QString(),
                                             QFileDialog::ShowDirsOnly)
        .toStdString();
  }
  void EndDialog(bool ok) override { QDialog::done(ok ? QDialog::Accepted : QDialog::Rejected); }

 protected:
  // Registers a control under its id, named for readers and tests.
  template <class Widget>
  Widget* Add(int id, Widget* control) {
    controls_[id] = control;
    NameControl(*control, id);
    return control;
  }
  // The dialog's text of control `id`.
  QString TextOf(int id) const { return QString::fromLatin1(ControlText(texts_, id)); }
  // The label of field or list `id`, which reads as its label (without the
  // colon).
  QLabel* LabelFor(int id) {
    QWidget& buddy = *Control(id);
    auto* label = new QLabel(TextOf(id), this);
    label->setBuddy(&buddy);
    UpdateAccessibleName(*label);
    QString name = label->text();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    buddy.setAccessibleName(name);
    return label;
  }
  // True while the logic fills a list, so the fill is not taken for a choice.
  bool Filling() const { return filling_; }

  // The fields above the confirm and cancel buttons (ids 1 and 2), the
  // first being the default.
  void LayOut(QLayout* fields) {
    auto* buttons = new QDialogButtonBox(this);
    Add(kIdSettingsDialogOk, buttons->addButton(TextOf(kIdSettingsDialogOk), QDialogButtonBox::AcceptRole))
        ->setDefault(true);
    Add(kIdSettingsDialogCancel, buttons->addButton(TextOf(kIdSettingsDialogCancel), QDialogButtonBox::RejectRole));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(16);
    layout->addLayout(fields);
    layout->addWidget(buttons);
  }
  // Hands the clicks of the buttons `ids` to `clicked` with their id.
  void ForwardClicks(std::initializer_list<int> ids, const std::function<void(int)>& clicked) {
    for (int id : ids)
      QObject::connect(static_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, this,
                       [clicked, id] { clicked(id); });
  }

 private:
  std::span<const SettingsControlText> texts_;
  std::map<int, QWidget*> controls_;
  bool filling_ = false;
};

}  // namespace tarn::qt
