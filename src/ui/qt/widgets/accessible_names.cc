#include "ui/qt/widgets/accessible_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

namespace tarn::qt {

namespace {

// Mnemonic markers are not part of what a reader should say.
QString WithoutMnemonic(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

// A drop-down list reads as its label (its accessible name, or the text of
// the label whose buddy it is) with its current entry as its value, which
// is also its read-only text (the accessibility bus has no other place for
// a list's entry). Qt on Linux gives the entry as both name and value, so a
// reader heard "Normal" where the list is "Profile Settings".
class ComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ComboBoxAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return List()->currentText();
    return QAccessibleWidget::text(t);
  }
  // The entry as text: read-only, no selection, the cursor at its start.
  QString text(int start, int end) const override { return List()->currentText().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(List()->currentText().size()); }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }
  // The entries are the popup list's rows.
  int childCount() const override { return List()->view() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && List()->view() ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == List()->view() ? 0 : -1;
  }
  QStringList actionNames() const override { return {showMenuAction(), setFocusAction()}; }
  void doAction(const QString& name) override {
    if (name == showMenuAction() || name == pressAction()) {
      if (List()->view()->isVisible()) List()->hidePopup();
      else List()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* ComboBoxAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("QComboBox") && object && object->isWidgetType())
    return new ComboBoxAccessible(static_cast<QComboBox*>(object));
  return nullptr;
}

// Installed with the first named control, before any reader asks.
void InstallAccessibleFactories() {
  static const bool installed = (QAccessible::installFactory(ComboBoxAccessibleFactory), true);
  (void)installed;
}

}  // namespace

QString VisibleText(const QWidget& control) {
  if (auto* button = qobject_cast<const QAbstractButton*>(&control)) return WithoutMnemonic(button->text());
  if (auto* label = qobject_cast<const QLabel*>(&control)) {
    if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) {
      QString plain = label->text();
      plain.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
      return plain;
    }
    return WithoutMnemonic(label->text());
  }
  if (auto* edit = qobject_cast<const QLineEdit*>(&control)) return edit->text();
  if (auto* group = qobject_cast<const QGroupBox*>(&control)) return WithoutMnemonic(group->title());
  return {};
}

void UpdateAccessibleName(QWidget& control) {
  InstallAccessibleFactories();
  QString name = VisibleText(control).trimmed();
  if (name.isEmpty()) name = control.toolTip();
  control.setAccessibleName(name);
}

void NameControl(QWidget& control, int controlId) {
  control.setObjectName(QStringLiteral("id%1").arg(controlId));
  UpdateAccessibleName(control);
}

void NameControls(QWidget& root) {
  for (QWidget* child : root.findChildren<QWidget*>()) {
    if (child->accessibleName().isEmpty()) {
      QString name = VisibleText(*child).trimmed();
      if (name.isEmpty()) name = child->toolTip();
      if (!name.isEmpty()) child->setAccessibleName(name);
    }
  }
}

}  // namespace tarn::qt
