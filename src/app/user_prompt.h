#pragma once
// The one way the program puts a notice or a question in front of the user:
// a modal message box with a text, a caption, an icon and OK or Yes/No
// buttons. Every window implements it, and so does the command line's
// console; the logic that asks (the batch, the free-space question, the
// title seek, the playback core's navigator messages) never knows which.
#include <string_view>

namespace tarn {

enum class PromptIcon { kNone, kInformation, kQuestion, kWarning };
enum class PromptButtons { kOk, kYesNo };
// The answers, with the numbers the platform's message boxes give them.
enum PromptAnswer : int { kPromptOk = 1, kPromptYes = 6, kPromptNo = 7 };

class UserPrompt {
 public:
  virtual ~UserPrompt() = default;

  // Shows the box, waits for the answer and returns it: kPromptOk for OK
  // buttons, kPromptYes or kPromptNo for Yes/No.
  virtual int Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) = 0;

  // A notice with an OK button.
  void Tell(std::string_view text, std::string_view caption = {}, PromptIcon icon = PromptIcon::kNone) {
    Ask(icon, text, caption, PromptButtons::kOk);
  }
  // A Yes/No question; true for Yes.
  bool AskYesNo(std::string_view text, std::string_view caption, PromptIcon icon = PromptIcon::kNone) {
    return Ask(icon, text, caption, PromptButtons::kYesNo) == kPromptYes;
  }
};

}  // namespace tarn
