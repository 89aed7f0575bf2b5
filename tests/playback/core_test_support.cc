/*
 * Routes graph-event messages on the window's queue to the current core, and answers each prompt
 * from the scripted queue after logging it as "caption|text".
 */
#include "core_test_support.h"

namespace tarn::test {

TestWindow::TestWindow(int32_t w, int32_t h)
    : width(w), height(h), queue([](const platform::Message& m) -> intptr_t {
        if (m.message == UM_DVD_GRAPH_EVENT && CurrentCore()) return CurrentCore()->HandleGraphEvent();
        return 0;
      }) {}

int TestWindow::Ask(PromptIcon, std::string_view text, std::string_view caption, PromptButtons buttons) {
  boxes.push_back(std::string(caption) + "|" + std::string(text));
  if (!answers.empty()) {
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // Once the script runs out, yes/no prompts get No and every other prompt gets OK.
  return buttons == PromptButtons::kYesNo ? kPromptNo : kPromptOk;
}

}  // namespace tarn::test
