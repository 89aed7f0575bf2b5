#pragma once
// Messages the core must put in front of the user (the viewer start failure,
// a missing product file). They go through the program's user prompt, the
// same one every window asks through; without one (the command-line front
// end, before a window exists) the text goes to stderr.
#include <string>

#include "app/user_prompt.h"

namespace tarn {

// Sets the prompt the core's messages are shown with; null restores the
// stderr default. The prompt must outlive its installation.
void SetMessagePrompt(UserPrompt* prompt);
void ShowMessageBox(const std::string& text);

}  // namespace tarn
