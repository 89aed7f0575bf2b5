#include "ui/qt/widgets/accessible_names.h"

#include <QAbstractButton>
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
