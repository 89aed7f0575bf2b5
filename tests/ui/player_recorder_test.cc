// The player/recorder window's logic without a display: opening a disc
// with and without the fast-forward to the main movie, the time update's
// texts and slider, play/pause, the sound, recording from the current
// position with its range, name and free-space question, the stop
// procedure, the completion messages and the shutdown, and the refusals
// while a disc is open. A recording view answers for the user.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "app/settings.h"
#include "app/user_messages.h"
#include "batch_test_support.h"
#include "jobs/rip_job.h"
#include "profiles/profile_catalogue.h"
#include "test_support.h"
#include "ui/player_recorder/dialog_dvd_player.h"
#include "ui/ripper_commands.h"
#include "ui/ripper_view.h"
#include "ui/title_ripper/title_ripper_view.h"

namespace tarn {
namespace {

class PlayerView : public PlayerRecorderView {
 public:
  int Ask(PromptIcon, std::string_view text, std::string_view caption, PromptButtons buttons) override {
    if (buttons == PromptButtons::kOk) {
      messages.emplace_back(text);
      captions.emplace_back(caption);
      return kPromptOk;
    }
    questions.emplace_back(text);
    return answer ? kPromptYes : kPromptNo;
  }
  void SetStateText(const std::string& text) override { state = text; }
  void SetTimeText(const std::string& text) override { time = text; }
  void SetPositionRange(int end) override { ranges.push_back(end); }
  void SetPosition(int position) override { positions.push_back(position); }
  void SetPlayButton(bool pauseFace) override { pauseShown = pauseFace; }
  void SetSoundIcon(bool on) override { soundIcon = on; }
  void SetVolumeSlider(int position) override { volume = position; }
  int VolumeSlider() const override { return volume; }
  void ShowBlackPane(bool shown) override { black = shown; }
  int ShowMenu(const std::vector<MenuItem>& items, MenuAnchor anchor) override {
    menus.push_back(items), anchors.push_back(anchor);
    return 0;
  }
  std::string PickFolder(const std::string&, const std::string&) override { return {}; }
  void OpenProgress(const std::string& caption) override { progress = true, progressCaption = caption; }
  void CloseProgress() override { progress = false; }
  bool ProgressOpen() const override { return progress; }
  void SetProgress(int percent, const std::string& line) override { percents.push_back(percent), statusLine = line; }
  void SetRemuxProgress(int) override {}
  void OpenGeneralSettings() override { dialogs.push_back("general"); }
  void OpenOutputSettings(bool before) override { dialogs.push_back(before ? "output before recording" : "output"); }
  bool OpenCropPanel() override { return ++cropOpens, true; }
  void CloseCropPanel() override { ++cropCloses; }
  void CropAspect(int, int) override {}
  void BringToForeground() override {}
  void OpenFolder(const std::string& folder) override { opened.push_back(folder); }
  void CreateScreenSaverBlocker() override { ++blockers; }
  void DeleteScreenSaverBlocker() override { --blockers; }
  void ShowAbout() override {}
  void OpenHelp(const std::string&) override {}
  void OpenWebPage(const std::string&) override {}
  void EndWindow() override { ended = true; }

  bool answer = true, progress = false, pauseShown = false, soundIcon = false, black = false, ended = false;
  int volume = -1, cropOpens = 0, cropCloses = 0, blockers = 0;
  std::string state, time, progressCaption, statusLine;
  std::vector<int> ranges, positions, percents;
  std::vector<std::string> messages, captions, questions, dialogs, opened;
  std::vector<std::vector<MenuItem>> menus;
  std::vector<MenuAnchor> anchors;
};

// The title ripper's stand-in playback with the player's operations: a
// disc opens in its first title, fast and muted when the fast-forward is
// asked for.
class PlayerPlayback : public test::StandInPlayback {
 public:
  bool OpenDisc(const std::string& folder) override {
    opened.push_back(folder);
    if (failOpen) return false;
    open = true, state = kCorePlaying, domain = kTitleDomain, title = 1;
    seekPending = fastForward, clockMode = fastForward ? 1 : 0;
    return true;
  }
  bool Pause() override { return state = kCorePaused, true; }
  void SetVolume(int v) override { volumes.push_back(v); }
  bool MenuButtons(uint32_t* a, uint32_t* c) override { return *a = available, *c = current, buttonsRead; }
  void ActivateButton() override { ++activations; }
  void StopPlayback() override { state = kCoreStopped, ++stops; }
  bool ToggleMenu(int id) override { return menusAsked.push_back(id), menuAnswer; }
  bool ShowSubtitle(bool on) override { return subtitles.push_back(on), true; }
  bool NextChapter() override { return ++chapterSteps, true; }
  DiscMenuState MenuState() const override { return disc; }

  bool fastForward = false, buttonsRead = true, menuAnswer = true;
  uint32_t available = 2, current = 1;
  int activations = 0, stops = 0, chapterSteps = 0;
  std::vector<int> volumes, menusAsked;
  std::vector<bool> subtitles;
  DiscMenuState disc;
};

// The recorder as the thread would start: its encode is done at once, so
// the stop procedure does not wait.
class StandInRecorder : public IRecorderDriver {
 public:
  int CheckFreeSpace(double mb, const std::string& folder) override {
    askedMB.push_back(mb), askedFolder = folder;
    return freeSpaceAnswer;
  }
  int LoadEncoderLibrary() override { return ++loads, loadResult; }
  void UnloadEncoderLibrary() override { ++unloads; }
  void ResetExchange() override { ++resets; }
  void StartRecorderThread() override {
    ++started;
    Conversion().encodeDone = 1;
  }
  void ShutdownComputer() override { ++shutdowns; }

  int freeSpaceAnswer = 0, loadResult = 0, loads = 0, unloads = 0, resets = 0, started = 0, shutdowns = 0;
  std::vector<double> askedMB;
  std::string askedFolder;
};

DVD_HMSF_TIMECODE Tc(int h, int m, int s, int f = 0) {
  return {static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s), static_cast<uint8_t>(f)};
}

class PlayerRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConversionState& cs = Conversion();
    cs.recording = 0, cs.batch = 0, cs.userStopped = 0, cs.encodeDone = 0, cs.remuxRunning = 0;
    SliderDragging() = 0;
    settings.outputFolder = dir / "out/";
    settings.outputName = "Film";
    settings.fastForwardToMainMovie = 0;
    settings.displayOutputSetting = 0;
    settings.shutdownComputer = 0;
    settings.disableScreenSaver = 1;
    auto profile = std::make_unique<AVOutputProfile>();
    profile->format = profile->ext = "mp4";
    profile->videoBitrate.valueListCount = 1;
    profile->videoBitrate.value = "800";
    profile->audioBitrate.valueListCount = 1;
    profile->audioBitrate.value = "224";
    catalogue.profiles.push_back(std::move(profile));
    catalogue.currentProfile = 0;
    window.Open();
  }
  void TearDown() override { Conversion().recording = 0; }

  PlayerRecorderParts Parts() {
    PlayerRecorderParts p;
    p.settings = &settings;
    p.catalogue = &catalogue;
    p.programFolder = "/nowhere/";
    p.listDrives = [] { return std::vector<platform::OpticalDrive>{}; };
    p.requestSwitch = [this] { return ++switches, true; };
    p.requestQuit = [this] { return ++quits, true; };
    return p;
  }
  void OpenPlaying() {
    window.OpenSource(dir.path());
    playback.now = Tc(0, 0, 20, 5);
    playback.total = Tc(1, 30, 0, 0);
  }
  void Command(int id) { window.Command(id); }
  void Pump() {
    while (platform::PumpMessages() > 0) {
    }
  }

  test::TempDir dir;
  AppSettings settings;
  ProfileCatalogue catalogue;
  PlayerView view;
  PlayerPlayback playback;
  StandInRecorder recorder;
  int switches = 0, quits = 0;
  CDialogDVDPlayer window{view, playback, recorder, Parts()};
};

TEST_F(PlayerRecorderTest, OpeningTheWindowAndADiscSetsTheStateTheSoundAndThePane) {
  EXPECT_EQ(view.state, "Stopped");
  EXPECT_TRUE(view.soundIcon);
  EXPECT_EQ(view.volume, 100);
  EXPECT_FALSE(view.black);
  EXPECT_TRUE(playback.volumes.empty());  // no disc to set the volume of

  OpenPlaying();
  EXPECT_EQ(window.SourcePath(), dir.path());
  EXPECT_EQ(playback.volumes, std::vector<int>{100});
  EXPECT_TRUE(view.pauseShown);
  EXPECT_TRUE(view.black);

  // A disc that does not open leaves no core, but the black pane is shown.
  Command(kPlayerStop);
  EXPECT_FALSE(view.black);
  playback.failOpen = true;
  window.OpenSource(dir.path());
  EXPECT_FALSE(playback.IsOpen());
  EXPECT_TRUE(view.black);
}

TEST_F(PlayerRecorderTest, FastForwardAsksForTheRootMenuOnceAndEndsAtTheFirstLongTitle) {
  settings.fastForwardToMainMovie = 1;
  playback.fastForward = true;
  window.OpenSource(dir.path());
  EXPECT_FALSE(view.soundIcon);
  EXPECT_EQ(view.volume, 0);
  EXPECT_EQ(playback.volumes, std::vector<int>{0});

  // Short titles: the root menu is asked for once, the state says so, and
  // the menu's highlighted button is pressed.
  playback.total = Tc(0, 29, 59, 24);
  window.OnDomainChange(kTitleDomain);
  window.OnTimeUpdate();
  window.OnTimeUpdate();
  EXPECT_EQ(playback.menusAsked, std::vector<int>{3});
  EXPECT_TRUE(window.RootMenuRequested());
  EXPECT_EQ(view.state, "Fast Forward to Main Title ...");
  window.OnButtonChange();
  EXPECT_EQ(playback.activations, 1);
  // Refused while it runs: play/pause, chapter steps, crop and recording.
  Command(kPlayerPlayPause);
  Command(kPlayerNextChapter);
  Command(kPlayerCrop);
  Command(kPlayerStartNow);
  EXPECT_EQ(playback.state, kCorePlaying);
  EXPECT_EQ(playback.chapterSteps, 0);
  EXPECT_EQ(view.cropOpens, 0);
  EXPECT_EQ(view.messages, std::vector<std::string>{kFastForwardRefusal});
  EXPECT_EQ(view.captions.back(), "warning");
  EXPECT_EQ(recorder.started, 0);

  // Half an hour in the title domain is the main movie.
  playback.total = Tc(0, 30, 0, 0);
  window.OnTimeUpdate();
  EXPECT_FALSE(playback.seekPending);
  EXPECT_EQ(playback.clockMode, 0);
  EXPECT_EQ(playback.subtitles, std::vector<bool>{true});
  EXPECT_TRUE(view.soundIcon);
  EXPECT_EQ(playback.volumes.back(), 100);
  EXPECT_EQ(view.state, "Playing");
  // Buttons are pressed only during the fast-forward.
  window.OnButtonChange();
  EXPECT_EQ(playback.activations, 1);
}

TEST_F(PlayerRecorderTest, OutsideTheTitleDomainOrWithoutButtonsTheFastForwardWaits) {
  settings.fastForwardToMainMovie = 1;
  playback.fastForward = true;
  window.OpenSource(dir.path());
  playback.total = Tc(2, 0, 0, 0);
  window.OnDomainChange(3);  // a menu domain
  window.OnTimeUpdate();
  EXPECT_TRUE(playback.seekPending);
  EXPECT_TRUE(playback.menusAsked.empty());
  for (auto [read, available, current] : {std::tuple{false, 2u, 1u}, {true, 0u, 1u}, {true, 2u, 0u}}) {
    playback.buttonsRead = read, playback.available = available, playback.current = current;
    window.OnButtonChange();
  }
  EXPECT_EQ(playback.activations, 0);
  // A root menu the disc refuses is asked for again at the next update.
  playback.total = Tc(0, 1, 0, 0);
  playback.menuAnswer = false;
  window.OnDomainChange(kTitleDomain);
  window.OnTimeUpdate();
  window.OnTimeUpdate();
  EXPECT_EQ(playback.menusAsked, (std::vector<int>{3, 3}));
  EXPECT_FALSE(window.RootMenuRequested());
}

TEST_F(PlayerRecorderTest, TimeUpdateShowsTheStateTimeAndSlider) {
  OpenPlaying();
  view.ranges.clear();
  view.positions.clear();
  struct Case {
    int state;
    bool recording;
    int clock;
    const char* text;
  };
  for (const Case& c : {Case{kCoreClosed, false, 0, "-"}, Case{kCorePlaying, false, 0, "Playing"},
                        Case{kCorePlaying, false, 1, "Fast Forward to Main Title ..."},
                        Case{kCorePlaying, true, 1, "Recording"}, Case{kCorePaused, false, 0, "Paused"},
                        Case{kCorePaused, true, 0, "Recording"}, Case{kCoreStopped, false, 0, "Stopped"}}) {
    playback.state = c.state, playback.clockMode = c.clock;
    Conversion().recording = c.recording ? 1 : 0;
    Progress().lastStatusPosition = 0;
    window.OnTimeUpdate();
    EXPECT_EQ(view.state, c.text);
  }
  Conversion().recording = 0;
  EXPECT_EQ(view.time, "[00:00:20 / 01:30:00]");
  // Unchanged values are not sent to the slider again; a drag leaves it.
  EXPECT_EQ(view.ranges, std::vector<int>{5400});
  EXPECT_EQ(view.positions, std::vector<int>{20});
  window.PositionSliderMoved(40);
  playback.now = Tc(0, 0, 21);
  window.OnTimeUpdate();
  EXPECT_EQ(view.positions, std::vector<int>{20});
  test::LogCapture log;
  window.PositionSliderReleased(40);
  EXPECT_EQ(SliderDragging().load(), 0);
  Pump();
  EXPECT_TRUE(log.Contains("Seek To Time:40\n"));
  ASSERT_EQ(playback.playedAt.size(), 1u);
  EXPECT_EQ(playback.playedAt[0].bSeconds, 40);
  EXPECT_EQ(playback.playedAt[0].bFrames, 1);

  // A title change shows the title and chapter numbers.
  playback.disc.currentTitle = 2, playback.disc.titleCount = 4;
  playback.disc.currentChapter = 3, playback.disc.chapterCount = 6;
  window.OnTitleChange(2);
  EXPECT_EQ(view.time, "Title: 02/04  Chapter: 03/06");
}

TEST_F(PlayerRecorderTest, PlayPauseAndTheSoundControls) {
  OpenPlaying();
  Command(kPlayerPlayPause);
  EXPECT_EQ(playback.state, kCorePaused);
  EXPECT_FALSE(view.pauseShown);
  EXPECT_EQ(view.state, "Paused");
  playback.clockMode = 1;
  Command(kCmdPlayPauseItem);
  EXPECT_EQ(playback.state, kCorePlaying);
  EXPECT_EQ(playback.clockMode, 0);
  EXPECT_TRUE(view.pauseShown);
  playback.state = kCoreStopped;
  Command(kPlayerPlayPause);
  EXPECT_EQ(playback.state, kCoreStopped);  // a stopped core: nothing

  // The volume slider at 0 mutes; the mute button then does nothing and
  // never switches the sound on.
  window.VolumeSliderMoved(30);
  EXPECT_EQ(playback.volumes.back(), 30);
  EXPECT_TRUE(view.soundIcon);
  window.VolumeSliderMoved(0);
  EXPECT_FALSE(view.soundIcon);
  EXPECT_EQ(view.volume, 0);
  const size_t calls = playback.volumes.size();
  Command(kPlayerMute);
  EXPECT_FALSE(view.soundIcon);
  EXPECT_EQ(playback.volumes.size(), calls);
  view.volume = 50;
  Command(kPlayerMute);
  EXPECT_EQ(view.volume, 0);
  EXPECT_EQ(playback.volumes.back(), 0);
}

TEST_F(PlayerRecorderTest, RecordingStartsAtTheCurrentPositionAndEndsASecondBeforeAWholeSecondEnd) {
  EXPECT_EQ(PackTimecode(RecordingEnd(Tc(1, 30, 0, 0))), PackTimecode(Tc(1, 29, 59, 0)));
  EXPECT_EQ(PackTimecode(RecordingEnd(Tc(1, 0, 0, 0))), PackTimecode(Tc(0, 59, 59, 0)));
  EXPECT_EQ(PackTimecode(RecordingEnd(Tc(0, 1, 12, 5))), PackTimecode(Tc(0, 1, 12, 5)));

  OpenPlaying();
  test::WriteFile(dir / "out/Film.mp4", "the user's file");
  test::LogCapture log;
  recorder.loadResult = -1;
  Command(kPlayerStartNow);
  ASSERT_EQ(recorder.started, 1);
  EXPECT_EQ(PackTimecode(window.RecordStart()), PackTimecode(Tc(0, 0, 20, 5)));
  EXPECT_EQ(PackTimecode(window.RecordEnd()), PackTimecode(Tc(1, 29, 59, 0)));
  const RipProgress& p = Progress();
  EXPECT_EQ(p.startSeconds.load(), 20);
  EXPECT_EQ(p.endSeconds.load(), 5399);
  EXPECT_EQ(p.lengthSeconds.load(), 5379);
  EXPECT_EQ(Conversion().recording.load(), 1);
  EXPECT_EQ(Conversion().startTitle.load(), 1);
  EXPECT_EQ(Conversion().startDomain.load(), kTitleDomain);
  EXPECT_EQ(recorder.resets, 1);
  EXPECT_TRUE(log.Contains("Init encoder fail."));
  EXPECT_EQ(view.blockers, 1);
  // A new name beside the existing file, which stays as it was.
  EXPECT_EQ(settings.outputPath, dir / "out/Film_0.mp4");
  EXPECT_EQ(test::ReadFile(dir / "out/Film.mp4"), "the user's file");
  // 90 minutes at 1024 kbit/s.
  ASSERT_EQ(recorder.askedMB.size(), 1u);
  EXPECT_DOUBLE_EQ(recorder.askedMB[0], 5400.0 * 1024 / 1024 / 8);
  EXPECT_EQ(recorder.askedFolder, settings.outputFolder);

  // While recording: play/pause, chapters, the menu, the sliders and a
  // second start are ignored; switch and close are refused.
  Command(kPlayerPlayPause);
  Command(kPlayerNextChapter);
  Command(kPlayerDvdMenu);
  Command(kPlayerStartNow);
  window.VolumeSliderMoved(10);
  EXPECT_EQ(playback.state, kCorePlaying);
  EXPECT_EQ(playback.chapterSteps, 0);
  EXPECT_TRUE(view.menus.empty());
  EXPECT_EQ(recorder.started, 1);
  EXPECT_NE(playback.volumes.back(), 10);
  EXPECT_FALSE(window.Close());
  EXPECT_EQ(view.messages.back(), kPlayerRunning);

  // The status line comes once per 5 seconds of playback.
  view.progress = true;
  playback.now = Tc(0, 0, 24, 0);
  window.OnTimeUpdate();
  EXPECT_TRUE(view.percents.empty());
  playback.now = Tc(0, 0, 25, 0);
  window.OnTimeUpdate();
  ASSERT_EQ(view.percents.size(), 1u);
  EXPECT_NE(view.statusLine.find("Finished 0.09%;"), std::string::npos) << view.statusLine;
}

TEST_F(PlayerRecorderTest, RecordingNeedsADiscTheTitleDomainAndTheUsersYes) {
  Command(kPlayerStartNow);  // no disc: the source menu
  ASSERT_EQ(view.anchors.size(), 1u);
  EXPECT_EQ(view.anchors[0], MenuAnchor::kSourceButton);

  OpenPlaying();
  settings.displayOutputSetting = 1;
  playback.domain = 3;
  Command(kPlayerStartNow);
  EXPECT_EQ(view.dialogs, std::vector<std::string>{"output before recording"});
  EXPECT_EQ(recorder.started, 0);
  EXPECT_EQ(settings.outputPath, dir / "out/Film.mp4");

  // Declined for want of space: no recording, the folder exists and the
  // path holds the unique name. A paused core is played first.
  playback.domain = kTitleDomain;
  playback.state = kCorePaused;
  recorder.freeSpaceAnswer = -1;
  Command(kPlayerStartNow);
  EXPECT_EQ(playback.state, kCorePlaying);
  EXPECT_EQ(recorder.started, 0);
  EXPECT_EQ(Conversion().recording.load(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "out"));
}

TEST_F(PlayerRecorderTest, StoppingARecordingRunsTheStopProcedureAndEndsWithMissionStopped) {
  OpenPlaying();
  Command(kPlayerStartNow);
  ASSERT_EQ(Conversion().recording.load(), 1);
  // The progress dialog's Cancel asks first; No keeps recording.
  view.answer = false;
  EXPECT_EQ(window.Queue().Send(UM_CONFIRM_CANCEL_RECORD), 1);
  EXPECT_EQ(Conversion().recording.load(), 1);
  view.answer = true;
  EXPECT_EQ(window.Queue().Send(UM_CONFIRM_CANCEL_RECORD), 0);
  EXPECT_EQ(view.questions, (std::vector<std::string>(2, "Are you sure to cancel record?")));
  EXPECT_EQ(Conversion().recording.load(), 0);
  EXPECT_EQ(Conversion().userStopped.load(), 1);
  EXPECT_EQ(Conversion().stopRequest.load(), 1);
  EXPECT_FALSE(playback.IsOpen());
  EXPECT_EQ(playback.stops, 1);
  EXPECT_FALSE(view.black);
  EXPECT_EQ(view.state, "Stopped");

  test::LogCapture log;
  window.Queue().Send(UM_BATCH_DONE);
  EXPECT_TRUE(log.Contains("Completed Convert Process\n"));
  EXPECT_EQ(view.messages.back(), "Mission Stopped!");
  EXPECT_EQ(view.opened, std::vector<std::string>{settings.outputFolder});
  EXPECT_EQ(recorder.unloads, 1);
  EXPECT_EQ(view.blockers, 0);
  EXPECT_EQ(Conversion().userStopped.load(), 0);
  // The switch works again once the player is closed.
  Command(kPlayerSwitch);
  EXPECT_EQ(switches, 1);
  EXPECT_TRUE(view.ended);
}

TEST_F(PlayerRecorderTest, TheEndOfARecordingTellsWhatHappenedOrShutsDown) {
  struct Case {
    bool shutdown;
    bool failed;
    const char* message;  // empty: the computer shuts down
  };
  for (const Case& c : {Case{false, false, "Mission accomplished!"}, Case{true, false, ""},
                        Case{true, true, "The recording failed: no usable output file was written."}}) {
    SCOPED_TRACE(c.message);
    settings.shutdownComputer = c.shutdown;
    view.messages.clear();
    recorder.shutdowns = 0;
    OpenPlaying();
    Command(kPlayerStartNow);
    // The end of the title: the capture asks for the stop.
    window.Queue().Send(UM_STOP_CONVERT);
    EXPECT_EQ(Conversion().recording.load(), 0);
    EXPECT_FALSE(playback.IsOpen());
    if (c.failed) window.Queue().Send(UM_JOB_RESULT, 1);
    window.Queue().Send(UM_BATCH_DONE);
    EXPECT_EQ(view.messages, std::string(c.message).empty() ? std::vector<std::string>{}
                                                            : std::vector<std::string>{c.message});
    EXPECT_EQ(recorder.shutdowns, std::string(c.message).empty() ? 1 : 0);
  }
  // The remux is cancelled only while it runs, and only on Yes.
  window.Queue().Send(UM_CONFIRM_CANCEL_REMUX);
  EXPECT_TRUE(view.questions.empty());
  Conversion().remuxRunning = 1;
  view.answer = false;
  window.Queue().Send(UM_CONFIRM_CANCEL_REMUX);
  EXPECT_EQ(Conversion().remuxRunning.load(), 1);
  view.answer = true;
  window.Queue().Send(UM_CONFIRM_CANCEL_REMUX);
  EXPECT_EQ(view.questions, (std::vector<std::string>(2, "Are you sure to cancel remux?")));
  EXPECT_EQ(Conversion().remuxRunning.load(), 0);
  EXPECT_EQ(Conversion().userStopped.load(), 1);
}

TEST_F(PlayerRecorderTest, SwitchAndCloseAreRefusedWhileADiscIsOpen) {
  OpenPlaying();
  Command(kPlayerSwitch);
  EXPECT_FALSE(window.Close());
  EXPECT_EQ(view.messages, (std::vector<std::string>(2, kPlayerRunning)));
  EXPECT_EQ(switches + quits, 0);
  EXPECT_FALSE(view.ended);
  window.OnOperationInhibited();
  EXPECT_EQ(view.messages.back(), "this DVD Operation Prohibited");

  // The crop panel opens once and gets a close request on the stop.
  Command(kPlayerCrop);
  Command(kPlayerCrop);
  EXPECT_EQ(view.cropOpens, 1);
  Command(kPlayerStop);
  EXPECT_EQ(view.cropCloses, 1);
  window.Queue().Send(UM_CROP_SETTINGS_CLOSED);
  EXPECT_FALSE(window.CropPanelOpen());
  EXPECT_TRUE(window.Close());
  EXPECT_EQ(quits, 1);

  // A stop signal ends even a playing window.
  OpenPlaying();
  window.EndProgram();
  EXPECT_FALSE(playback.IsOpen());
  EXPECT_EQ(quits, 2);
}

}  // namespace
}  // namespace tarn
