/*
 * Controller runs the program's start and end through two seams: ControllerHost for everything on
 * screen and ControllerServices for the log viewer, settings, checks and update thread. Init works
 * in a fixed order, and WindowStart then opens one main window and polls that window's init event
 * while pumping the host. The message queue built in the constructor routes every message to
 * Handle, which answers quit, window switch and the update notice. Close and Finish each run at
 * most once, guarded by their own flags, and the destructor falls back on Finish.
 */
#include "ui/app/controller.h"

#include "app/log.h"
#include "app/log_client.h"
#include "app/settings.h"
#include "app/update_check.h"
#include "app/user_messages.h"
#include "platform/named_event.h"

namespace tarn {

// Handle is the queue's handler: it returns 1 for the four messages it answers and 0 for any
// other.
Controller::Controller(ControllerHost& host, ControllerServices services, AppSettings& settings)
    : host_(host),
      services_(std::move(services)),
      settings_(settings),
      queue_([this](const platform::Message& m) { return Handle(m); }) {}

// If Finish already ran, finished_ turns this call into a no-op.
Controller::~Controller() { Finish(); }

bool Controller::Init() {
  // Each service is optional and skipped when empty, except nowSeconds: WindowStart calls it
  // unchecked, so it must be set.
  if (services_.startLogViewer) services_.startLogViewer();
  // WindowStart dereferences both events, so they must exist before the first window starts.
  playerInit_ = platform::NamedEvents::Create(kPlayerInitEventName);
  ripperInit_ = platform::NamedEvents::Create(kRipperInitEventName);
  // Settings load before the checks and the window, since the checks read the profile catalogue
  // and ChosenKind reads startScreen.
  if (services_.loadSettings) services_.loadSettings();
  if (services_.runtimeChecks)
    for (const RuntimeProblem& problem : services_.runtimeChecks()) host_.ShowRuntimeProblem(problem);
  // The notifier exists before the update check starts, because UM_UPDATE_AVAILABLE shows it.
  host_.CreateNotifier(Queue());
  if (!WindowStart()) {
    Log(1, "%s", kSetupDialogFailed);
    // The quit goes through the controller's own queue, so Close and EndRun run in Handle like any
    // other quit.
    queue_.Send(UM_APP_QUIT, UM_APP_QUIT, 0);
    return false;
  }
  // The update thread starts only once a window is up; on failure it is never started.
  if (services_.startUpdateCheck) services_.startUpdateCheck(Queue());
  return true;
}

MainWindowKind Controller::ChosenKind() const {
  // Only the value 1 selects the ripper; 0 or any other value gives the player window.
  return settings_.startScreen == 1 ? MainWindowKind::kTitleRipper : MainWindowKind::kPlayer;
}

bool Controller::WindowStart() {
  // Resetting drops a signal left by an earlier window, which would otherwise end the wait at once
  // after a switch.
  playerInit_->Reset();
  ripperInit_->Reset();
  MainWindowKind kind = ChosenKind();
  if (!host_.CanOpen(kind)) {
    // A host that cannot build the player/recorder window (a reduced
    // build) opens the title ripper, so a start or switch always ends with
    // a working window.
    Log(0, "The player/recorder window is not available, so the title ripper window opens instead\n");
    kind = MainWindowKind::kTitleRipper;
  }
  // This is the event of the kind actually opened, after any fallback.
  platform::AutoResetEvent& event = kind == MainWindowKind::kTitleRipper ? *ripperInit_ : *playerInit_;
  host_.StartMainWindow(kind);

  // With one-second readings the limit is reached when the difference exceeds 3. A start read as
  // 100 (really 100.9) fails at a reading of 104, so after a little over 3 and up to 4 seconds.
  const int64_t started = services_.nowSeconds();
  for (;;) {
    if (event.Wait(kInitWaitStepMs)) break;
    // The window is created in a later pass of the event loop, so without this pump its event
    // could never be signalled.
    host_.Pump();
    if (services_.nowSeconds() - started > kInitMaxSeconds) {
      // On timeout the queue id is never posted; Init then quits, while a switch ignores the
      // false.
      host_.Tell(kOutOfInitTime);
      return false;
    }
  }
  // The queue id is posted only after the init event, so it reaches a window that has begun its
  // set-up.
  platform::PostToQueue(host_.MainWindowQueue(), UM_SET_SERVER_THREAD, static_cast<intptr_t>(Queue()), 0);
  return true;
}

intptr_t Controller::Handle(const platform::Message& message) {
  switch (message.message) {
    case UM_APP_QUIT:
      Close();
      return 1;
    case UM_SWITCH_WINDOW:
      // This toggles 1 to 0 and any other value to 1. When the player cannot open, WindowStart
      // still falls back to the ripper.
      settings_.startScreen = settings_.startScreen == 1 ? 0 : 1;
      WindowStart();
      return 1;
    case UM_UPDATE_AVAILABLE:
      // The update thread set the notice; widgets are shown from here.
      host_.ShowNotifier(settings_.updateMessage);
      return 1;
    case UM_NOTIFIER_CLICKED:
      // downloadPage is set only by AddUpdateCheck, so without it a click does nothing.
      if (services_.downloadPage) host_.OpenWebPage(services_.downloadPage());
      return 1;
    default:
      return 0;
  }
}

void Controller::StopViewerIfRunning() {
  // The viewer is stopped only when both the query and the stop service exist and the viewer
  // reports running.
  if (services_.logViewerRunning && services_.logViewerRunning() && services_.stopLogViewer)
    services_.stopLogViewer(kLogAbortNormal);
}

void Controller::Close() {
  // A second UM_APP_QUIT returns here without ending the run again.
  if (closed_) return;
  closed_ = true;
  // The update thread is stopped here and again in Finish.
  if (services_.stopUpdateCheck) services_.stopUpdateCheck();
  StopViewerIfRunning();
  if (services_.releaseFrameBuffers) services_.releaseFrameBuffers();
  host_.EndRun();
}

void Controller::Finish() {
  if (finished_) return;
  finished_ = true;
  // The update thread writes the date of the last check: it ends first.
  if (services_.stopUpdateCheck) services_.stopUpdateCheck();
  // A failed save is only logged. It is logged before the viewer stops, so the record is written
  // while the viewer runs.
  if (services_.saveSettings && !services_.saveSettings())
    Log(1, "Settings.ini could not be written\n");
  StopViewerIfRunning();
}

}  // namespace tarn
