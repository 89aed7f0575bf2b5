#pragma once
// The user-prompt interface as a plain QMessageBox over a parent widget:
// what every window and dialog of the desktop program uses for its notices
// and questions.
#include "app/user_prompt.h"

class QWidget;

namespace tarn::qt {

class MessageBoxPrompt : public UserPrompt {
 public:
  explicit MessageBoxPrompt(QWidget* parent) : parent_(parent) {}
  int Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) override;

 private:
  QWidget* parent_;
};

}  // namespace tarn::qt
