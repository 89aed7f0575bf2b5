// The hidden controller and a main window's link to it, with a host that
// creates no widgets: which window starts, the init-event wait and its
// limit, the switch, and the shutdown order.
#include "ui/app/controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/update_check.h"
#include "app/user_messages.h"
#include "test_support.h"

namespace tarn {
namespace {

// Starts a "window" (a link of that kind) when the controller asks and
// signals its init event after `signalAfterPumps` pumps (-1: never).
class FakeHost : public ControllerHost {
 public:
  // Records the prompt text and answers kPromptOk at once, so a test can check which prompt
  // appeared (for example kOutOfInitTime) without blocking.
  int Ask(PromptIcon, std::string_view text, std::string_view, PromptButtons) override {
    prompts.emplace_back(text);
    return kPromptOk;
  }
  // Each pump counts itself and moves the attached clock forward by secondsPerPump. It then fires
  // the newest link's ready signal when the post-decremented pumpsLeft hits zero. With
  // signalAfterPumps 3 the checks see 3, 2, 1 and 0, so the signal comes on the fourth pump.
  void Pump() override {
    ++pumps;
    if (clock) *clock += secondsPerPump;
    if (pending && pumpsLeft-- == 0) {
      links.back()->SignalReady();
      pending = false;
    }
    platform::PumpMessages();
  }
  bool CanOpen(MainWindowKind kind) const override { return kind == MainWindowKind::kTitleRipper || playerExists; }
  // Every start adds a new link, and `pending` is armed only for a non-negative delay, so -1 never
  // signals. Resetting pumpsLeft here gives a window opened by a switch the same delay as the
  // first.
  void StartMainWindow(MainWindowKind kind) override {
    started.push_back(kind);
    links.push_back(std::make_unique<MainWindowLink>(kind));
    pending = signalAfterPumps >= 0;
    pumpsLeft = signalAfterPumps;
  }
  // Answers with the newest link's queue, or 0 before any window has started.
  platform::QueueId MainWindowQueue() const override { return links.empty() ? 0 : links.back()->ThreadQueue(); }
  void ShowRuntimeProblem(const RuntimeProblem& problem) override { problems.push_back(problem.templateId); }
  // Writes into the shared call list so that the end of the run can be ordered against the service
  // callbacks.
  void EndRun() override { calls->push_back("end run"); }
  // Records the owner queue and how many windows had started, so a test can prove the notifier
  // came before the first window.
  void CreateNotifier(platform::QueueId owner) override {
    desktop.push_back("notifier for " + std::to_string(owner) + " before window " + std::to_string(started.size()));
  }
  void ShowNotifier(const std::string& text) override { desktop.push_back("show " + text); }
  void OpenWebPage(const std::string& address) override { desktop.push_back("open " + address); }

  // Must point at a live list before the controller can reach EndRun, since EndRun writes through
  // it.
  std::vector<std::string>* calls = nullptr;
  bool playerExists = false;
  int signalAfterPumps = 0;
  // Optional shared clock; while it is null, Pump never moves time, so the init wait cannot run
  // out by the clock.
  int64_t* clock = nullptr;
  int secondsPerPump = 0;
  bool pending = false;
  int pumpsLeft = 0;
  int pumps = 0;
  std::vector<MainWindowKind> started;
  std::vector<std::unique_ptr<MainWindowLink>> links;
  std::vector<std::string> prompts;
  std::vector<int> problems;
  std::vector<std::string> desktop;  // the notifier and the browser
};

class ControllerTest : public ::testing::Test {
 protected:
  // The host shares the fixture's log, so host calls and service calls land in one ordered list.
  ControllerTest() { host.calls = &calls; }

  // Each callback logs its call. The runtime checks always report one preview problem, and
  // nowSeconds reads `now`, which an attached host clock advances on every pump.
  ControllerServices Services() {
    ControllerServices s;
    s.startLogViewer = [this] {
      calls.push_back("start viewer");
      viewerRunning = true;
      return true;
    };
    s.stopLogViewer = [this](const std::string& text) {
      calls.push_back("stop viewer: " + text);
      viewerRunning = false;
    };
    s.logViewerRunning = [this] { return viewerRunning; };
    s.loadSettings = [this] { calls.push_back("load settings"); };
    s.saveSettings = [this] {
      // Logs startScreen as it is at save time, so tests see which value was actually saved.
      calls.push_back("save settings " + std::to_string(settings.startScreen));
      return true;
    };
    s.releaseFrameBuffers = [this] { calls.push_back("release buffers"); };
    s.runtimeChecks = [this] {
      calls.push_back("checks");
      return std::vector<RuntimeProblem>{{kPreviewProblemTemplate, "engine missing"}};
    };
    s.nowSeconds = [this] { return now; };
    return s;
  }

  AppSettings settings;
  FakeHost host;
  std::vector<std::string> calls;
  bool viewerRunning = false;
  int64_t now = 1000;
};

// Init is expected to call the services in a fixed order: the viewer, then settings, then checks.
// It passes each problem from the checks to the host by its template id, then starts one window,
// which for start screen 1 is the title ripper.
TEST_F(ControllerTest, InitRunsItsStepsInOrderAndGivesTheWindowItsServerThread) {
  settings.startScreen = 1;
  Controller controller(host, Services(), settings);
  ASSERT_TRUE(controller.Init());
  EXPECT_EQ(calls, (std::vector<std::string>{"start viewer", "load settings", "checks"}));
  EXPECT_EQ(host.problems, std::vector<int>{kPreviewProblemTemplate});
  ASSERT_EQ(host.started, std::vector<MainWindowKind>{MainWindowKind::kTitleRipper});
  // The window's link learns the controller's queue only once this pump delivers the message, so
  // ServerThread is checked after it.
  platform::PumpMessages();  // UM_SET_SERVER_THREAD reaches the window's queue
  EXPECT_EQ(host.links.back()->ServerThread(), controller.Queue());
}

TEST_F(ControllerTest, StartScreenChoosesTheWindowAndTheRipperStandsInForAMissingPlayer) {
  struct Case {
    int startScreen;
    bool playerExists;
    MainWindowKind expected;
    bool logsStandIn;
  };
  for (const Case& c : {Case{1, false, MainWindowKind::kTitleRipper, false}, Case{0, true, MainWindowKind::kPlayer, false},
                        Case{7, true, MainWindowKind::kPlayer, false}, Case{0, false, MainWindowKind::kTitleRipper, true}}) {
    SCOPED_TRACE(c.startScreen);
    // A fresh host per case keeps `started` to this case's windows, while it still writes into the
    // shared call log.
    FakeHost fresh;
    fresh.calls = &calls;
    fresh.playerExists = c.playerExists;
    settings.startScreen = c.startScreen;
    test::LogCapture log;
    Controller controller(fresh, Services(), settings);
    ASSERT_TRUE(controller.Init());
    EXPECT_EQ(fresh.started.back(), c.expected);
    EXPECT_EQ(log.Contains("title ripper window opens instead"), c.logsStandIn);
  }
}

// With the signal on the fourth pump the wait must pump at least four times. No prompt appears
// because no clock is attached, so no time passes.
TEST_F(ControllerTest, TheWaitPumpsUntilTheWindowSignals) {
  settings.startScreen = 1;
  host.signalAfterPumps = 3;
  Controller controller(host, Services(), settings);
  EXPECT_TRUE(controller.Init());
  EXPECT_GE(host.pumps, 4);
  EXPECT_TRUE(host.prompts.empty());
}

// Each pump adds one second. With -1 the window never signals; with 4 the signal only comes on the
// fifth pump, five seconds after that run's start. `now` and the host carry over between the runs,
// so links.back() is always the window of the current run.
TEST_F(ControllerTest, AWindowLaterThanThreeSecondsFailsTheStartAndEndsTheProgram) {
  settings.startScreen = 1;
  host.clock = &now;
  host.secondsPerPump = 1;
  for (int signalAfter : {-1, 4}) {  // never, and after four seconds
    SCOPED_TRACE(signalAfter);
    calls.clear();
    host.signalAfterPumps = signalAfter;
    test::LogCapture log;
    Controller controller(host, Services(), settings);
    EXPECT_FALSE(controller.Init());
    EXPECT_EQ(host.prompts.back(), kOutOfInitTime);
    EXPECT_TRUE(log.Contains("Setup Dialog Failed!\n"));
    EXPECT_TRUE(controller.Closed());
    EXPECT_EQ(calls.back(), "end run");
  }
}

// The first switch opens the player and sets startScreen to 0, and the second returns to the
// ripper and sets it back to 1. When the controller is destroyed at the end of the block, it saves
// and then stops the running viewer.
TEST_F(ControllerTest, SwitchingTwiceReturnsToTheFirstWindowAndSavesTheLastValue) {
  settings.startScreen = 1;
  host.playerExists = true;
  {
    Controller controller(host, Services(), settings);
    ASSERT_TRUE(controller.Init());
    // RequestSwitch needs the server thread, which reaches the first link only through this pump.
    platform::PumpMessages();
    MainWindowLink& first = *host.links.back();
    ASSERT_TRUE(first.RequestSwitch());
    // This pump delivers the switch to the controller, which starts the player and writes the new
    // start screen.
    platform::PumpMessages();
    EXPECT_EQ(settings.startScreen, 0);
    // Lets the newly started player's link receive its server thread before it asks to switch
    // back.
    platform::PumpMessages();
    ASSERT_TRUE(host.links.back()->RequestSwitch());
    platform::PumpMessages();
  }
  EXPECT_EQ(host.started, (std::vector<MainWindowKind>{MainWindowKind::kTitleRipper, MainWindowKind::kPlayer,
                                                       MainWindowKind::kTitleRipper}));
  EXPECT_EQ(settings.startScreen, 1);
  // The end: settings saved, then the viewer that still runs stopped.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"save settings 1", "stop viewer: Abort Normal"}));
}

// A quit stops the running viewer, releases the buffers and ends the run, in that order.
// Destroying the controller afterwards adds exactly one save.
TEST_F(ControllerTest, QuitStopsTheViewerReleasesTheBuffersAndSavesOnce) {
  settings.startScreen = 1;
  {
    Controller controller(host, Services(), settings);
    ASSERT_TRUE(controller.Init());
    platform::PumpMessages();
    calls.clear();
    ASSERT_TRUE(host.links.back()->RequestQuit());
    EXPECT_FALSE(host.links.back()->RequestQuit());  // the id is forgotten
    // Delivers the single accepted quit; the calls list was cleared just before, so only the
    // quit's own steps remain.
    platform::PumpMessages();
    EXPECT_EQ(calls, (std::vector<std::string>{"stop viewer: Abort Normal", "release buffers", "end run"}));
    calls.clear();
  }
  EXPECT_EQ(calls, std::vector<std::string>{"save settings 1"});
}

// Sends the quit straight to the controller's queue with the viewer reported as stopped. The check
// right after it shows the handling ran without a pump and skipped stopLogViewer.
TEST_F(ControllerTest, QuitWithoutARunningViewerSendsItNothing) {
  settings.startScreen = 1;
  Controller controller(host, Services(), settings);
  ASSERT_TRUE(controller.Init());
  viewerRunning = false;
  calls.clear();
  controller.MessageQueue().Send(UM_APP_QUIT, UM_APP_QUIT, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"release buffers", "end run"}));
}

// A zero server thread is logged, and it leaves both RequestQuit and RequestSwitch refusing.
TEST(MainWindowLinkTest, AServerThreadOfZeroIsLoggedAndLeavesNoWayToQuit) {
  test::LogCapture log;
  MainWindowLink link(MainWindowKind::kTitleRipper);
  platform::PostToQueue(link.ThreadQueue(), UM_SET_SERVER_THREAD, 0, 0);
  platform::PumpMessages();
  EXPECT_TRUE(log.Contains("Get server thread id error!\n"));
  EXPECT_FALSE(link.RequestQuit());
  EXPECT_FALSE(link.RequestSwitch());
}

TEST(MainWindowLinkTest, QuitAndSwitchCarryTheirNumberInWparam) {
  std::vector<platform::Message> seen;
  platform::MessageQueue controller([&seen](const platform::Message& m) {
    seen.push_back(m);
    return intptr_t{1};
  });
  MainWindowLink link(MainWindowKind::kPlayer);
  platform::PostToQueue(link.ThreadQueue(), UM_SET_SERVER_THREAD, controller.Id(), 0);
  platform::PumpMessages();
  link.RequestSwitch();
  link.RequestQuit();
  platform::PumpMessages();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, UM_SWITCH_WINDOW);
  EXPECT_EQ(seen[0].wparam, 1128);
  EXPECT_EQ(seen[1].message, UM_APP_QUIT);
  EXPECT_EQ(seen[1].wparam, 1127);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// The notifier exists before the first window; the update check starts
// once the window is up and ends before the settings are saved; its notice
// and the notifier's click reach the desktop through the controller.
TEST_F(ControllerTest, TheUpdateCheckRunsBesideTheWindowAndItsNoticeIsShownFromTheController) {
  settings.startScreen = 1;
  {
    ControllerServices services = Services();
    // Records how many windows had started when the check began; the test expects one.
    services.startUpdateCheck = [this](platform::QueueId) {
      calls.push_back("start update check after window " + std::to_string(host.started.size()));
    };
    services.stopUpdateCheck = [this] { calls.push_back("stop update check"); };
    services.downloadPage = [] { return std::string("https://updates.example/download.htm"); };
    Controller controller(host, std::move(services), settings);
    ASSERT_TRUE(controller.Init());
    // The notifier is owned by the controller's queue and is created before any window starts.
    EXPECT_EQ(host.desktop, std::vector<std::string>{"notifier for " + std::to_string(controller.Queue()) +
                                                     " before window 0"});
    EXPECT_EQ(calls.back(), "start update check after window 1");

    // The controller is expected to show settings.updateMessage when UM_UPDATE_AVAILABLE arrives,
    // and to open the downloadPage address when the notifier is clicked.
    settings.updateMessage = "The latest copy version 1.0.1 is now available.";
    platform::PostToQueue(controller.Queue(), UM_UPDATE_AVAILABLE);
    platform::PostToQueue(controller.Queue(), UM_NOTIFIER_CLICKED);
    platform::PumpMessages();
    EXPECT_EQ(std::vector<std::string>(host.desktop.begin() + 1, host.desktop.end()),
              (std::vector<std::string>{"show The latest copy version 1.0.1 is now available.",
                                        "open https://updates.example/download.htm"}));
    // Clearing here leaves only the shutdown steps in the list, where stopping the update check
    // must come before the save.
    calls.clear();
  }
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "stop update check");
  EXPECT_EQ(calls[1], "save settings 1");
}

}  // namespace
}  // namespace tarn
