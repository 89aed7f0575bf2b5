#pragma once
// The hidden controller: starts the log viewer, loads the settings, runs
// the start-up checks, opens the main window chosen by "Start Screen" and
// waits for its init event, answers UM_APP_QUIT and UM_SWITCH_WINDOW, and
// ends the program in order: log viewer stopped, frame buffers released,
// settings saved. It never shows itself; what it needs of the desktop comes
// through ControllerHost, and the services it drives through
// ControllerServices, so tests run it without a display.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/user_prompt.h"
#include "platform/message_queue.h"
#include "ui/app/runtime_checks.h"
#include "ui/common/main_window_link.h"

namespace tarn {

struct AppSettings;

namespace platform {
class AutoResetEvent;
}

inline constexpr const char* kOutOfInitTime = "Out of DIALOG_INIT_MAX_TIME";
inline constexpr const char* kSetupDialogFailed = "Setup Dialog Failed!\n";
inline constexpr int kInitWaitStepMs = 50;
inline constexpr int kInitMaxSeconds = 3;

class ControllerHost : public UserPrompt {
 public:
  // Handles what is pending for this thread once: toolkit events and queue
  // messages. The controller's wait loops call it between their waits.
  virtual void Pump() = 0;
  // Whether a window of this kind can be opened in this build.
  virtual bool CanOpen(MainWindowKind kind) const = 0;
  // Begins creating the main window of `kind` as the window thread would:
  // in a later pass of the event loop. The window signals its init event
  // early in its set-up.
  virtual void StartMainWindow(MainWindowKind kind) = 0;
  // The thread queue of the window started last (0 when none).
  virtual platform::QueueId MainWindowQueue() const = 0;
  // One information dialog of the start-up checks.
  virtual void ShowRuntimeProblem(const RuntimeProblem& problem) = 0;
  // Ends the controller's run (the event loop).
  virtual void EndRun() = 0;
  // The notifier of the update notice: created once at initialisation,
  // owned by the host, reporting clicks to `owner` (UM_NOTIFIER_CLICKED).
  virtual void CreateNotifier(platform::QueueId /*owner*/) {}
  virtual void ShowNotifier(const std::string& /*text*/) {}
  // Opens a web page in the user's browser.
  virtual void OpenWebPage(const std::string& /*address*/) {}
};

struct ControllerServices {
  std::function<bool()> startLogViewer;
  std::function<void(const std::string& text)> stopLogViewer;
  std::function<bool()> logViewerRunning;
  std::function<void()> loadSettings;  // settings and the profile catalogue
  std::function<bool()> saveSettings;
  std::function<void()> releaseFrameBuffers;
  std::function<std::vector<RuntimeProblem>()> runtimeChecks;
  std::function<int64_t()> nowSeconds;  // calendar time, one-second resolution
  // The update check's thread: started at the end of the initialisation
  // with the controller's queue, stopped before the settings are saved.
  std::function<void(platform::QueueId controller)> startUpdateCheck;
  std::function<void()> stopUpdateCheck;
  std::function<std::string()> downloadPage;  // the address a notifier click opens
};

class Controller {
 public:
  Controller(ControllerHost& host, ControllerServices services, AppSettings& settings);
  ~Controller();  // the end of the program: Finish() unless it ran
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // The controller's queue: the id windows get with UM_SET_SERVER_THREAD.
  platform::QueueId Queue() const { return queue_.Id(); }
  const platform::MessageQueue& MessageQueue() const { return queue_; }
  platform::MessageQueue& MessageQueue() { return queue_; }

  // Initialisation: log viewer, init events, settings, checks, the first
  // main window. False when the window did not come up; UM_APP_QUIT has
  // then been sent to the controller itself.
  bool Init();

  // Opens the window "Start Screen" names and waits for its init event.
  bool WindowStart();
  // The kind WindowStart opens for the current "Start Screen".
  MainWindowKind ChosenKind() const;

  // The close handling: log viewer stopped, frame buffers released, the run
  // ended. Runs once.
  void Close();
  // The destruction: settings saved, log viewer stopped if it still runs.
  // Runs once.
  void Finish();

  bool Closed() const { return closed_; }

 private:
  intptr_t Handle(const platform::Message& message);
  void StopViewerIfRunning();

  ControllerHost& host_;
  ControllerServices services_;
  AppSettings& settings_;
  std::shared_ptr<platform::AutoResetEvent> playerInit_;
  std::shared_ptr<platform::AutoResetEvent> ripperInit_;
  bool closed_ = false;
  bool finished_ = false;
  platform::MessageQueue queue_;
};

}  // namespace tarn
