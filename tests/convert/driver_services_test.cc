// The free-space question, the shutdown behind its interface and the stop
// procedure.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "convert/computer_shutdown.h"
#include "convert/free_space.h"
#include "jobs/rip_job.h"
#include "convert/stop_procedure.h"
#include "platform/message_queue.h"
#include "test_support.h"

namespace tarn {
namespace {

// Records every question it is asked and always gives the same answer. On each call it also checks
// that the prompt uses the question icon and Yes/No buttons.
class AnsweringView final : public UserPrompt {
 public:
  explicit AnsweringView(bool answer) : answer_(answer) {}
  int Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) override {
    EXPECT_EQ(icon, PromptIcon::kQuestion);
    EXPECT_EQ(buttons, PromptButtons::kYesNo);
    texts.emplace_back(text);
    captions.emplace_back(caption);
    return answer_ ? kPromptYes : kPromptNo;
  }
  std::vector<std::string> texts, captions;

 private:
  bool answer_;
};

// With 500 MB free and an estimate of 800.9, the estimate is larger, so the user is asked. Both
// the prompt and the log show the estimate cut down to 800. The answer decides the result: Yes
// gives 0 and No gives -1.
TEST(CheckFreeSpace, ShortSpaceAsksWithTheEstimateAndTheAnswerDecides) {
  for (bool yes : {true, false}) {
    AnsweringView view(yes);
    test::LogCapture log;
    EXPECT_EQ(CheckFreeSpaceWith(500, 800.9, "/out/", view), yes ? 0 : -1);
    ASSERT_EQ(view.texts.size(), 1u);
    EXPECT_EQ(view.texts[0], "The output folder have not enough free space 800Mb, continue?");
    EXPECT_EQ(view.captions[0], "question");
    EXPECT_TRUE(log.Contains("check free space destinatePath:/out/, estimateSize:800, free space:500\n"));
  }
}

// The view would answer No, so any question would show up as -1 and a recorded text. Equal values
// (800 against 800) and a zero estimate both pass without asking.
TEST(CheckFreeSpace, EnoughSpaceAsksNothing) {
  AnsweringView view(false);
  EXPECT_EQ(CheckFreeSpaceWith(800, 800, "/out/", view), 0);
  EXPECT_EQ(CheckFreeSpaceWith(900, 0, "/out/", view), 0);
  EXPECT_TRUE(view.texts.empty());
}

// A path that doesn't exist yet is measured on the nearest existing parent. The 64 MB tolerance
// allows for free space changing between the two measurements.
TEST(CheckFreeSpace, FolderNotCreatedYetIsMeasuredOnItsNearestParent) {
  test::TempDir dir;
  const int64_t parent = FreeMegabytes(dir.path());
  ASSERT_GE(parent, 0);
  const int64_t missing = FreeMegabytes(dir / "not/there/yet/");
  EXPECT_NEAR(static_cast<double>(missing), static_cast<double>(parent), 64.0);
  // The real check on the real volume: an estimate of 0 never asks.
  AnsweringView view(false);
  EXPECT_EQ(CheckFreeSpace(0, dir / "not/there/", view), 0);
  EXPECT_TRUE(view.texts.empty());
  // An estimate far beyond any disk asks.
  EXPECT_EQ(CheckFreeSpace(1e9, dir.path(), view), -1);
  EXPECT_EQ(view.texts.size(), 1u);
}

// Counts each PowerOff call and always reports success.
class CountingShutdown final : public ComputerShutdown {
 public:
  bool PowerOff() override {
    ++calls;
    return true;
  }
  int calls = 0;
};

// Once installed, this object is the one ShutdownComputer calls. Passing nullptr leaves a
// different object current, so later tests never reach the counter.
TEST(ShutdownComputer, GoesThroughTheInstalledShutdown) {
  CountingShutdown fake;
  SetComputerShutdown(&fake);
  EXPECT_TRUE(ShutdownComputer());
  EXPECT_EQ(fake.calls, 1);
  SetComputerShutdown(nullptr);
  EXPECT_NE(&CurrentComputerShutdown(), static_cast<ComputerShutdown*>(&fake));
}

// The first command line is a busctl call to logind's PowerOff with the boolean argument false. No
// argument of any command contains "Force".
TEST(ShutdownComputer, RealOneAsksLogindToPowerOffWithoutForcing) {
  // Only the command lines are looked at; nothing is run.
  const auto commands = PowerOffCommands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0], (std::vector<std::string>{"busctl", "call", "org.freedesktop.login1",
                                                   "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                   "PowerOff", "b", "false"}));
  for (const auto& c : commands)
    for (const auto& arg : c) EXPECT_EQ(arg.find("Force"), std::string::npos);
}

// The thread plays the conversion. It polls stopRequest every millisecond, then marks the encode
// done, so the procedure has to raise the request and wait for it.
TEST(StopProcedure, WaitsForTheEncodeThenPutsTheClockBackAndClosesThePlayer) {
  ConversionState& s = Conversion();
  s.recording = 1;
  s.stopRequest = 0;
  s.encodeDone = 0;
  std::atomic<bool> encoderSawStop{false};
  std::thread conversion([&] {
    while (s.stopRequest.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    encoderSawStop = true;
    s.encodeDone = 1;
  });
  std::vector<std::string> steps;
  test::LogCapture log;
  StopProcedureWindow window;
  window.playerOpen = [] { return true; };
  window.setClockMode = [&](int mode) { steps.push_back("clock " + std::to_string(mode)); };
  // The close must come after the conversion has seen the stop and after recording is already 0.
  // The clock is set to mode 0 first.
  window.closePlayer = [&] {
    EXPECT_TRUE(encoderSawStop.load());
    EXPECT_EQ(s.recording.load(), 0);  // the close is the preview stop, not the user's stop
    steps.push_back("close");
  };
  RunStopProcedure(StopCaller::kTitleRipper, window);
  conversion.join();
  EXPECT_EQ(steps, (std::vector<std::string>{"clock 0", "close"}));
  EXPECT_EQ(s.recording.load(), 0);
  EXPECT_TRUE(log.Contains("Src list window try to stop convert\n"));
  EXPECT_TRUE(log.Contains("DVD player window stop convert\n"));
  // Conversion() is shared state across tests, so the stop request is cleared here to keep it from
  // leaking into them.
  s.stopRequest = 0;
}

// With its player already gone the title ripper's job is past its encode:
// the ripper thread clears the recording flag itself once its output is
// finished. The player/recorder always ends its recording here, and it
// writes no log lines.
TEST(StopProcedure, WithoutAPlayerOnlyTheRecorderEndsTheRecording) {
  struct Case {
    StopCaller caller;
    int recordingAfter, closes;
    bool logged;
  };
  // Both callers raise stopRequest. The title ripper keeps recording at 1, never closes and logs
  // the stop. The player/recorder drops recording to 0 and calls closePlayer once even though
  // playerOpen is false.
  const Case cases[] = {{StopCaller::kTitleRipper, 1, 0, true}, {StopCaller::kPlayerRecorder, 0, 1, false}};
  for (const Case& c : cases) {
    ConversionState& s = Conversion();
    s.recording = 1;
    s.stopRequest = 0;
    s.encodeDone = 1;
    int closes = 0;
    test::LogCapture log;
    StopProcedureWindow window;
    window.playerOpen = [] { return false; };
    window.setClockMode = [](int) {};
    window.closePlayer = [&] { ++closes; };
    RunStopProcedure(c.caller, window);
    EXPECT_EQ(s.stopRequest.load(), 1);
    EXPECT_EQ(s.recording.load(), c.recordingAfter);
    EXPECT_EQ(closes, c.closes);
    EXPECT_EQ(log.Contains("DVD player window stop convert\n"), c.logged);
    // Cleared after each case because both cases share the same Conversion() state.
    s.recording = 0;
    s.stopRequest = 0;
  }
}

// When not recording, the procedure neither raises a stop request nor closes the player.
TEST(StopProcedure, NothingWhenNotRecording) {
  ConversionState& s = Conversion();
  s.recording = 0;
  s.stopRequest = 0;
  int closes = 0;
  StopProcedureWindow window;
  window.closePlayer = [&] { ++closes; };
  RunStopProcedure(StopCaller::kPlayerRecorder, window);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(s.stopRequest.load(), 0);
}

}  // namespace
}  // namespace tarn
