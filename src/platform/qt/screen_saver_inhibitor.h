#pragma once
// Keeps the screen saver off while a batch converts: the freedesktop
// ScreenSaver's Inhibit call over the session bus, released by UnInhibit
// when the blocker goes. Without a session bus or a screen saver service
// nothing is blocked and the reason is logged.
#include <cstdint>
#include <memory>

namespace tarn {

class ScreenSaverBlocker {
 public:
  virtual ~ScreenSaverBlocker() = default;
  virtual bool Active() const = 0;
};

// Asks the session's screen saver to stay off until the blocker is destroyed.
std::unique_ptr<ScreenSaverBlocker> BlockScreenSaver(const char* application, const char* reason);

}  // namespace tarn
