/*
 * Implements the prompt interface with a modal QMessageBox over the stored parent. The icon and
 * button choice are mapped to Qt's, the box runs with exec(), and the pressed button is turned
 * back into the interface's answer codes.
 */
#include "ui/qt/widgets/message_box_prompt.h"

#include <QMessageBox>
#include <QString>

#include "ui/qt/widgets/accessible_names.h"

namespace tarn::qt {

namespace {

// Any icon other than the three named ones, kNone included, ends up as NoIcon.
QMessageBox::Icon BoxIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::kInformation: return QMessageBox::Information;
    case PromptIcon::kQuestion: return QMessageBox::Question;
    case PromptIcon::kWarning: return QMessageBox::Warning;
    case PromptIcon::kNone: break;
  }
  return QMessageBox::NoIcon;
}

// The length is passed explicitly because a string_view need not end in a null character.
QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

int MessageBoxPrompt::Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) {
  QMessageBox box(BoxIcon(icon), FromView(caption), FromView(text), QMessageBox::NoButton, parent_);
  if (buttons == PromptButtons::kYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  box.setObjectName(QStringLiteral("messageBox"));
  NameControls(box);
  const int answer = box.exec();
  // Any result other than Yes counts as No, however the box was closed. An Ok box always answers
  // kPromptOk.
  if (buttons == PromptButtons::kYesNo) return answer == QMessageBox::Yes ? kPromptYes : kPromptNo;
  return kPromptOk;
}

}  // namespace tarn::qt
