#pragma once
// The desktop's handlers for addresses and folders: a web page in the
// user's browser, a folder in the file manager. Callable from the GUI
// thread.
#include <string>

namespace tarn {

// Opens a web address with the desktop's handler; when that fails, with
// the command in $BROWSER. False when neither could start.
bool OpenWebAddress(const std::string& address);

// Opens a folder in the file manager; false when the desktop could not.
bool OpenFolderInDesktop(const std::string& folder);

}  // namespace tarn
