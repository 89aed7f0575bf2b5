#include "app/log_message_box.h"

#include <cstdio>
#include <mutex>

namespace tarn {
namespace {
constexpr const char* kCaption = "Tarn Orvane";
std::mutex g_mutex;
UserPrompt* g_prompt = nullptr;
}  // namespace

void SetMessagePrompt(UserPrompt* prompt) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_prompt = prompt;
}

void ShowMessageBox(const std::string& text) {
  UserPrompt* prompt = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    prompt = g_prompt;
  }
  if (prompt) {
    prompt->Tell(text, kCaption, PromptIcon::kInformation);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  }
}

}  // namespace tarn
