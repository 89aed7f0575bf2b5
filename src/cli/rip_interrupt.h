#pragma once
// Ctrl-C (and SIGTERM, SIGHUP, SIGPIPE) during "rip": the first one is the
// user's stop of the batch, run on the window's thread; a second one ends
// the program (a second SIGPIPE is ignored).
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tarn::platform {
class MessageQueue;
}

namespace tarn::cli {

class InterruptWatcher {
 public:
  // `onInterrupt` runs once, on the thread that owns `window`.
  InterruptWatcher(const platform::MessageQueue& window, std::function<void()> onInterrupt);
  ~InterruptWatcher();  // handles the window's messages while the watcher ends
  // The signal that stopped the run (SIGINT, SIGTERM), 0 when none came.
  int Signal() const;
  InterruptWatcher(const InterruptWatcher&) = delete;
  InterruptWatcher& operator=(const InterruptWatcher&) = delete;

 private:
  std::atomic<bool> quit_{false};
  std::atomic<bool> calling_{false};
  // Wakes the watcher out of its look-again pause when the run ends, so the
  // end of the program does not wait for the pause to run out.
  std::mutex quitLock_;
  std::condition_variable quitChanged_;
  std::thread thread_;
};

}  // namespace tarn::cli
