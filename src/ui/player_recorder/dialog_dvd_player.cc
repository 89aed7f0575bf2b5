/*
 * Implements the player/recorder window. Every button, menu choice and recorder-thread message
 * reaches HandleMessage through the window's queue and is dispatched to small handlers that drive
 * IRipperPlayback and update the view. Recording() (the shared conversion state's flag) and
 * FastForwarding() (the core's pending seek) gate most handlers, so the controls do nothing while
 * either runs. Record fills the shared progress and conversion state before starting the recorder
 * thread, OnTimeUpdate reports its status, and BatchDone tells the user when the thread ends and
 * resets the per-recording flags.
 */
#include "ui/player_recorder/dialog_dvd_player.h"

#include "app/link_info.h"
#include "app/log.h"
#include "app/settings.h"
#include "app/user_messages.h"
#include "convert/stop_procedure.h"
#include "dvd/drive_menu.h"
#include "jobs/output_naming.h"
#include "jobs/rip_job.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "playback/main_movie_seek.h"
#include "profiles/profile_catalogue.h"
#include "ui/batch_size.h"
#include "ui/recording_status.h"
#include "ui/ripper_commands.h"
#include "ui/ripper_view.h"
#include "ui/title_ripper/title_ripper_menus.h"

namespace tarn {
namespace {

constexpr const char* kHelpPage = "help/overview.htm";
constexpr int kRootMenu = 3;
constexpr int kFastClock = 1;
constexpr int kFullVolume = 100;

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

// Fits the 64-byte buffer, e.g. "Title: 03/12  Chapter: 05/20"; numbers of three digits just widen
// the field.
std::string TitleText(const DiscMenuState& disc) {
  char text[64];
  std::snprintf(text, sizeof text, "Title: %02d/%02d  Chapter: %02d/%02d", disc.currentTitle, disc.titleCount,
                disc.currentChapter, disc.chapterCount);
  return text;
}

}  // namespace

// Borrows across the fields: 02:00:00 becomes 01:59:59 and 00:01:00 becomes 00:00:59, while
// 00:00:00 with frames 0 comes back unchanged.
DVD_HMSF_TIMECODE RecordingEnd(DVD_HMSF_TIMECODE t) {
  if (t.bFrames != 0) return t;
  if (t.bSeconds > 0) {
    --t.bSeconds;
  } else if (t.bMinutes > 0) {
    --t.bMinutes;
    t.bSeconds = 59;
  } else if (t.bHours > 0) {
    --t.bHours;
    t.bMinutes = 59;
    t.bSeconds = 59;
  }
  return t;
}

CDialogDVDPlayer::CDialogDVDPlayer(PlayerRecorderView& view, IRipperPlayback& playback, IRecorderDriver& driver,
                                   PlayerRecorderParts parts)
    : view_(view),
      playback_(playback),
      driver_(driver),
      parts_(std::move(parts)),
      queue_([this](const platform::Message& m) { return HandleMessage(m); }) {
  // Without an injected lister the real optical drives are listed, so parts_.listDrives can be
  // called everywhere without a null check.
  if (!parts_.listDrives) parts_.listDrives = [] { return platform::ListOpticalDrives(); };
}

CDialogDVDPlayer::~CDialogDVDPlayer() = default;

bool CDialogDVDPlayer::Recording() const { return Conversion().recording.load() != 0; }

void CDialogDVDPlayer::Open() {
  view_.ShowBlackPane(false);
  view_.SetStateText("Stopped");
  view_.SetTimeText("00:00:00 / 00:00:00");
  SoundOn();
}

// Buttons, menu items and chosen menu entries all go through the queue, so they reach OnCommand by
// the same path as the other messages.
void CDialogDVDPlayer::Command(int id) { queue_.Send(kCommandMessage, id, 0); }

intptr_t CDialogDVDPlayer::HandleMessage(const platform::Message& m) {
  intptr_t result = 0;
  // The conversion dialogs' messages are handled first; a stop they ask for goes through Stop,
  // which while recording runs the stop procedure.
  if (HandleConversionDialogs(view_, m, [this] { Stop(); }, &result)) return result;
  switch (m.message) {
    case kCommandMessage: OnCommand(static_cast<int>(m.wparam)); return 0;
    case UM_STOP_CONVERT: StopProcedure(); return 0;
    case UM_BATCH_DONE: BatchDone(); return 0;
    case UM_SEEK_TO_SLIDER: SeekToSlider(m.wparam); return 0;
    // A wparam of 1 marks the recording as failed; BatchDone reads this flag to pick its message
    // and to skip the shutdown.
    case UM_JOB_RESULT: recordFailed_ = m.wparam == 1; return 0;
    case UM_NEXT_TITLE: return 0;  // a recording is one job: nothing follows it
    case UM_CROP_ASPECT:
      // Aspect values that arrive after the crop panel has closed are dropped.
      if (cropOpen_) view_.CropAspect(static_cast<int>(m.wparam), static_cast<int>(m.lparam));
      return 0;
    case UM_CROP_SETTINGS_CLOSED: cropOpen_ = false; return 0;
    default:
      // Anything else, such as the core's graph events, is left to the playback, which sets the
      // result.
      playback_.HandleWindowMessage(m, &result);
      return result;
  }
}

bool CDialogDVDPlayer::OnCommand(int id) {
  switch (id) {
    case kPlayerOpen: SourceMenu(); return true;
    case kCmdOpenFromHardDisk: OpenFromHardDisk(); return true;
    case kPlayerPlayPause:
    case kCmdPlayPauseItem: PlayPause(); return true;
    case kPlayerStop:
    case kCmdStopMenu: Stop(); return true;
    case kPlayerPrevChapter:
    case kCmdPrevChapter: ChapterStep(false); return true;
    case kPlayerNextChapter:
    case kCmdNextChapter: ChapterStep(true); return true;
    case kPlayerDvdMenu: OnContextMenu(); return true;
    case kPlayerMute: Mute(); return true;
    case kPlayerCrop: CropPanel(); return true;
    case kPlayerStartNow: Record(); return true;
    case kPlayerSwitch: SwitchWindow(); return true;
    case kPlayerAbout: view_.ShowAbout(); return true;
    case kPlayerHelp: view_.OpenHelp(parts_.programFolder + kHelpPage); return true;
    case kPlayerHome: OpenHomePage(); return true;
    case kPlayerGeneralSettings: view_.OpenGeneralSettings(); return true;
    case kPlayerOutputSettings: view_.OpenOutputSettings(false); return true;
    default: break;
  }
  // Drive commands form a range of ids, one per listed drive, so they are tested after the fixed
  // ids.
  if (InRange(id, kCmdFirstDrive, kCmdLastDrive)) {
    OpenDriveCommand(id);
    return true;
  }
  if (IsDvdMenuCommand(id)) {
    RunDvdMenuCommand(id, playback_, Recording());
    return true;
  }
  // False tells the caller that the id is none of this window's commands.
  return false;
}

void CDialogDVDPlayer::OpenHomePage() {
  // A missing or empty "Home page" entry only logs an error; no browser opens.
  if (auto address = TryReadLinkInfo(parts_.programFolder, "Home page"); address && !address->empty())
    view_.OpenWebPage(*address);
  else
    Log(kLogError, "No home page in %s\n", LinkIniPath(parts_.programFolder).c_str());
}

// The source menu: playback stops first, then the drive menu opens at the
// source button.
void CDialogDVDPlayer::SourceMenu() {
  if (Recording()) return;
  Stop();
  const int chosen = view_.ShowMenu(tarn::SourceMenu(BuildDriveMenu(parts_.listDrives())), MenuAnchor::kSourceButton);
  // 0 means the menu was dismissed; any other id is dispatched like a button press.
  if (chosen != 0) Command(chosen);
}

void CDialogDVDPlayer::OpenFromHardDisk() {
  if (Recording()) return;
  const std::string folder = DiscFolderFromBrowse(view_.PickFolder("Open DVD Directory ...", sourcePath_));
  if (!folder.empty()) OpenDisc(folder);
}

void CDialogDVDPlayer::OpenDriveCommand(int id) {
  if (Recording()) return;
  const AVOutputProfile* p = parts_.catalogue->CurrentProfile();
  std::string disc;
  if (ApplyOpenDrive(id, parts_.listDrives(), p ? p->ext : std::string(), *parts_.settings, &disc)) OpenDisc(disc);
}

void CDialogDVDPlayer::OpenSource(const std::string& disc) {
  if (Recording() || disc.empty()) return;
  Stop();
  // A folder gets a trailing slash before opening.
  OpenDisc(platform::IsFolder(disc) ? platform::WithTrailingSlash(disc) : disc);
}

// Opens the disc in the pane and plays it, with the fast-forward to the
// main movie when the setting asks for it.
void CDialogDVDPlayer::OpenDisc(const std::string& folder) {
  if (Recording()) return;
  sourcePath_ = folder;
  // Resetting the cached range end and position makes the next OnTimeUpdate send both to the
  // slider again; -1 differs from any whole-seconds position.
  rangeEnd_ = 0;
  lastPosition_ = -1;
  if (playback_.OpenDisc(folder)) {
    rootMenuFlag_ = false;
    // With the fast-forward the sound starts off; OnTimeUpdate switches it back on once the main
    // movie is reached.
    if (parts_.settings->fastForwardToMainMovie) SoundOff();
    else SoundOn();
    view_.SetPlayButton(true);
    OnTimeUpdate();  // the state text follows the core from the start, also in a still menu
  }
  view_.ShowBlackPane(true);
}

void CDialogDVDPlayer::PlayPause() {
  if (FastForwarding() || !playback_.IsOpen() || Recording()) return;
  const int state = playback_.State();
  // Only the playing and paused states toggle; in any other state the video is only laid out
  // again.
  if (state == kCorePlaying) {
    playback_.Pause();
    view_.SetPlayButton(false);
    OnTimeUpdate();
  } else if (state == kCorePaused) {
    playback_.Play();
    // Clock mode 0 is the normal clock; resuming cancels any fast clock left set.
    playback_.SetClockMode(0);
    view_.SetPlayButton(true);
  }
  playback_.LayoutVideo();
}

// Stop: while recording this is the user's stop of the recording, which
// waits until the stop procedure has closed the player.
void CDialogDVDPlayer::Stop() {
  if (!playback_.IsOpen()) return;
  // A fast-forward in progress is cancelled first, so a later open starts without the pending
  // seek.
  if (FastForwarding()) {
    playback_.SetSeekPending(false);
    playback_.SetClockMode(0);
  }
  if (Recording()) {
    Conversion().userStopped = 1;
    StopProcedure();
    while (playback_.IsOpen()) platform::PumpingSleep(50);
    return;
  }
  CloseCropPanel();
  playback_.StopPlayback();
  // Called between the stop and the destroy, so the state text is taken from the stopped core and
  // not from a closed one.
  OnTimeUpdate();
  playback_.StopAndDestroy();
  view_.ShowBlackPane(false);
}

void CDialogDVDPlayer::StopProcedure() {
  StopProcedureWindow window;
  // The stop procedure reaches the window only through these callbacks; its closePlayer re-enters
  // Stop.
  window.playerOpen = [this] { return playback_.IsOpen(); };
  window.setClockMode = [this](int mode) { playback_.SetClockMode(mode); };
  window.closePlayer = [this] { Stop(); };
  RunStopProcedure(StopCaller::kPlayerRecorder, window);
}

void CDialogDVDPlayer::ChapterStep(bool next) {
  if (FastForwarding() || !playback_.IsOpen() || Recording()) return;
  if (next) playback_.NextChapter();
  else playback_.PrevChapter();
  OnTimeUpdate();
}

void CDialogDVDPlayer::SoundOn() {
  view_.SetSoundIcon(true);
  view_.SetVolumeSlider(kFullVolume);
  if (playback_.IsOpen() && !Recording()) playback_.SetVolume(kFullVolume);
}

void CDialogDVDPlayer::SoundOff() {
  view_.SetSoundIcon(false);
  view_.SetVolumeSlider(0);
  if (playback_.IsOpen() && !Recording()) playback_.SetVolume(0);
}

// The mute button only switches the sound off; the volume slider brings it
// back.
void CDialogDVDPlayer::Mute() {
  // With the slider already at 0 the sound is off, so there is nothing to mute.
  if (!FastForwarding() && playback_.IsOpen() && !Recording() && view_.VolumeSlider() > 0) SoundOff();
}

void CDialogDVDPlayer::VolumeSliderMoved(int value) {
  if (!playback_.IsOpen() || Recording()) return;
  playback_.SetVolume(value);
  if (value > 0) view_.SetSoundIcon(true);
  else SoundOff();
}

void CDialogDVDPlayer::CropPanel() {
  if (FastForwarding() || !playback_.IsOpen() || Recording() || cropOpen_) return;
  // cropOpen_ stays false when the view could not open the panel; it is cleared again by
  // UM_CROP_SETTINGS_CLOSED.
  cropOpen_ = view_.OpenCropPanel();
}

void CDialogDVDPlayer::CloseCropPanel() {
  if (cropOpen_) view_.CloseCropPanel();
}

void CDialogDVDPlayer::PositionSliderMoved(int) {
  if (!playback_.IsOpen() || Recording()) return;
  // While this flag is set, OnTimeUpdate leaves the slider alone, so the core's time updates don't
  // fight the user's drag.
  SliderDragging() = 1;
}

void CDialogDVDPlayer::PositionSliderReleased(int position) {
  if (!playback_.IsOpen() || Recording()) return;
  // The seek is posted, not done here, and the dragging flag is cleared only afterwards, so no
  // time update moves the slider back before the seek is queued.
  queue_.Post(UM_SEEK_TO_SLIDER, position, 0);
  SliderDragging() = 0;
}

// The slider counts real seconds; the navigator is sent the time code of
// the picture shown then (its frames byte at least 1).
void CDialogDVDPlayer::SeekToSlider(intptr_t position) {
  Log(kLogInfo, "Seek To Time:%d\n", static_cast<int>(position));
  if (!playback_.IsOpen() || Recording()) return;
  // A slider value of 90 becomes 00:01:30 at the core's frame rate.
  DVD_HMSF_TIMECODE t = SecondsToTimecode(static_cast<double>(position), playback_.TimecodeRate());
  if (t.bFrames == 0) t.bFrames = 1;
  playback_.PlayTime(t, false);
}

// The time update: the recording's status, the state and time texts, the
// slider, and the fast-forward to the main movie.
void CDialogDVDPlayer::OnTimeUpdate() {
  const DVD_HMSF_TIMECODE now = playback_.CurrentTime();
  const DVD_HMSF_TIMECODE total = playback_.TotalTime();
  const int rate = playback_.TimecodeRate();
  if (Recording()) {
    int percent = 0;
    std::string line;
    // While recording, the whole update waits until a status line is due, so the texts and slider
    // below refresh at the status rate.
    if (!RecordingStatusDue(now, rate, &percent, &line)) return;
    if (view_.ProgressOpen()) view_.SetProgress(percent, line);
  }

  const int clockMode = playback_.ClockMode();
  switch (playback_.State()) {
    case kCoreClosed: view_.SetStateText("-"); break;
    case kCorePlaying:
      view_.SetStateText(Recording()             ? "Recording"
                         : clockMode == kFastClock ? "Fast Forward to Main Title ..."
                                                   : "Playing");
      break;
    case kCorePaused: view_.SetStateText(Recording() ? "Recording" : "Paused"); break;
    case kCoreStopped: view_.SetStateText("Stopped"); break;
    default: break;
  }

  const int32_t nowSeconds = TimecodeWholeSeconds(now, rate);
  const int32_t totalSeconds = TimecodeWholeSeconds(total, rate);
  // Shown in brackets, e.g. "[00:12:05 / 01:45:30]".
  view_.SetTimeText("[" + Hms(nowSeconds) + " / " + Hms(totalSeconds) + "]");
  if (!SliderDragging().load()) {
    // The range and position are sent only when their whole seconds change, which keeps the view's
    // calls to about one per second.
    if (totalSeconds != rangeEnd_) {
      rangeEnd_ = totalSeconds;
      view_.SetPositionRange(totalSeconds);
    }
    if (nowSeconds != lastPosition_) {
      lastPosition_ = nowSeconds;
      view_.SetPosition(nowSeconds);
    }
  }

  // The fast-forward ends once a title of half an hour or more plays;
  // before that the disc is asked once for its root menu, whose
  // highlighted buttons OnButtonChange presses.
  if (clockMode != kFastClock || !FastForwarding() || domain_ != kTitleDomain) return;
  // Hours and minutes are taken from whole seconds: 5400 s gives 1 h and 30 min.
  if (IsMainMovieLength(static_cast<uint8_t>(totalSeconds / 3600), static_cast<uint8_t>(totalSeconds / 60 % 60))) {
    playback_.SetSeekPending(false);
    playback_.SetClockMode(0);
    playback_.ShowSubtitle(true);
    // FastForwarding() is now false, so this second update only refreshes the state text to
    // "Playing" and doesn't come back here.
    OnTimeUpdate();
    SoundOn();
  } else if (!rootMenuFlag_ && playback_.ToggleMenu(kRootMenu)) {
    rootMenuFlag_ = true;
  }
}

void CDialogDVDPlayer::OnOperationInhibited() { view_.Tell("this DVD Operation Prohibited"); }

// The DVD menu at the mouse, only with an open disc and not while recording.
void CDialogDVDPlayer::OnContextMenu() {
  if (!playback_.IsOpen() || Recording()) return;
  // The menu is built from the core's current menu state and the last domain reported.
  const int chosen = view_.ShowMenu(DvdMenu(playback_.MenuState(), domain_), MenuAnchor::kCursor);
  if (chosen != 0) Command(chosen);
}

void CDialogDVDPlayer::OnDomainChange(int32_t domain) {
  domain_ = domain;
  playback_.LayoutVideo();
}

void CDialogDVDPlayer::OnTitleChange(uint32_t) {
  // The time text is replaced by the title and chapter numbers until the next time update writes
  // the time again.
  view_.SetTimeText(TitleText(playback_.MenuState()));
  playback_.LayoutVideo();
}

// During the fast-forward a highlighted menu button is pressed, so a disc
// that opens in a menu moves on into its titles.
void CDialogDVDPlayer::OnButtonChange() {
  if (playback_.ClockMode() != kFastClock || !FastForwarding()) return;
  uint32_t available = 0, current = 0;
  // Only a menu that reports buttons and a highlighted one gets a press.
  if (playback_.MenuButtons(&available, &current) && available != 0 && current != 0) playback_.ActivateButton();
}

// "Start now": records the playing title from the current position to its
// end into one output file.
void CDialogDVDPlayer::Record() {
  if (!playback_.IsOpen()) {
    // With nothing open, "Start now" opens the source menu instead.
    SourceMenu();
    return;
  }
  if (Recording()) return;
  if (FastForwarding()) {
    view_.Tell(kFastForwardRefusal, "warning", PromptIcon::kInformation);
    return;
  }
  // Playing is started before the output settings and the path, so the domain check below sees
  // where playback actually is.
  if (playback_.State() == kCoreStopped || playback_.State() == kCorePaused) playback_.Play();
  CloseCropPanel();
  AppSettings& s = *parts_.settings;
  if (s.displayOutputSetting) view_.OpenOutputSettings(true);
  const AVOutputProfile* profile = parts_.catalogue->CurrentProfile();
  ComposeRecorderPath(s, profile ? profile->ext : std::string(), false);
  // Recording starts only inside a title; a disc still in a menu or stopped records nothing.
  if (playback_.State() == kCoreStopped || playback_.CurrentDomain() != kTitleDomain) return;

  if (!platform::MakeFolders(s.outputFolder)) Log(kLogError, "Cannot create the output folder %s\n", s.outputFolder.c_str());
  // The unique name names no file, so nothing of the user's is replaced.
  s.outputPath = MakeUniquePath(s.outputPath);
  // A nonzero result from the free-space check stops the recording before any state is touched.
  if (driver_.CheckFreeSpace(EstimatedMB(), s.outputFolder) != 0) return;

  const int rate = playback_.TimecodeRate();
  recordStart_ = playback_.CurrentTime();
  // The range ends at the title's last whole second, and the progress seconds below are counted
  // from these two time codes.
  recordEnd_ = RecordingEnd(playback_.TotalTime());
  RipProgress& p = Progress();
  p.startClock = static_cast<int32_t>(platform::TickCount());
  p.lastClock = p.startClock.load();
  p.startSeconds = TimecodeWholeSeconds(recordStart_, rate);
  p.endSeconds = TimecodeWholeSeconds(recordEnd_, rate);
  p.lengthSeconds = p.endSeconds - p.startSeconds;
  p.currentSeconds = p.startSeconds.load();
  // The start position is kept packed so a later status can compare against it.
  p.lastStatusPosition = PackTimecode(recordStart_);

  ConversionState& cs = Conversion();
  cs.startTitle = playback_.CurrentTitle();
  cs.startDomain = playback_.CurrentDomain();
  // A title still paused at this point plays on from here, on the normal clock.
  if (playback_.State() == kCorePaused) {
    playback_.Play();
    playback_.SetClockMode(0);
  }
  view_.SetPlayButton(true);
  driver_.ResetExchange();
  // The stop flags are cleared before recording is set and the thread started, so a stop left from
  // an earlier recording does not end this one.
  cs.stopRequest = 0;
  cs.userStopped = 0;
  cs.recording = 1;
  recordFailed_ = false;
  if (driver_.LoadEncoderLibrary() != 0) Log(kLogInfo, "Init encoder fail.");
  driver_.StartRecorderThread();
  // The blocker is created once per recording; BatchDone removes it.
  if (s.disableScreenSaver && !screenSaverBlocked_) {
    view_.CreateScreenSaverBlocker();
    screenSaverBlocked_ = true;
  }
}

// The playing title's size in the current profile, in megabytes.
double CDialogDVDPlayer::EstimatedMB() {
  const AVOutputProfile* profile = parts_.catalogue->CurrentProfile();
  if (!profile) {
    // Returns 0 after the message, so the free-space check is asked for 0 MB.
    view_.Tell("Failed of Getting current profile, Please restart software!");
    return 0;
  }
  const double seconds =
      FastForwarding() || !playback_.IsOpen() ? 0 : TimecodeWholeSeconds(playback_.TotalTime(), playback_.TimecodeRate());
  // kbps over 1024 over 8 gives MB per second: 3600 s at 1024 kbps is 450 MB, or 900 MB when the
  // profile doubles the estimate.
  const double mb = seconds * ProfileRateKbps(*profile) / 1024 / 8;
  return DoublesBatchEstimate(*profile) ? mb * 2 : mb;
}

void CDialogDVDPlayer::SwitchWindow() {
  // Switching is refused while a disc is open, the same as closing.
  if (playback_.IsOpen()) {
    view_.Tell(kPlayerRunning);
    return;
  }
  CloseCropPanel();
  if (parts_.requestSwitch) parts_.requestSwitch();
  view_.EndWindow();
}

bool CDialogDVDPlayer::Close() {
  if (playback_.IsOpen()) {
    view_.Tell(kPlayerRunning);
    return false;
  }
  CloseCropPanel();
  if (parts_.requestQuit) parts_.requestQuit();
  return true;
}

void CDialogDVDPlayer::EndProgram() {
  // Stop first, so while recording Stop waits for the stop procedure to close the player, and
  // Close then finds no open disc.
  Stop();
  Close();
}

// The recorder thread has ended: the end message and the output folder, or
// the shutdown.
void CDialogDVDPlayer::BatchDone() {
  ConversionState& cs = Conversion();
  Log(kLogInfo, "Completed Convert Process\n");
  driver_.UnloadEncoderLibrary();
  // A recorder that finished its encode while recording was still set gave up before any stop; the
  // flag is cleared here so the player's controls work again.
  if (Recording() && cs.encodeDone) {
    // The recorder gave up before any stop: the disc plays on, not recorded.
    playback_.SetClockMode(0);
    cs.recording = 0;
  }
  // The computer is shut down only when the setting asks for it, the user didn't stop the
  // recording and it didn't fail; otherwise the user is told and the output folder opens.
  if (!parts_.settings->shutdownComputer || cs.userStopped || recordFailed_) {
    view_.BringToForeground();
    if (recordFailed_)
      view_.Tell("The recording failed: no usable output file was written.", "", PromptIcon::kWarning);
    else
      view_.Tell(cs.userStopped ? "Mission Stopped!" : "Mission accomplished!", "", PromptIcon::kInformation);
    view_.OpenFolder(parts_.settings->outputFolder);
  } else {
    driver_.ShutdownComputer();
  }
  if (screenSaverBlocked_) {
    view_.DeleteScreenSaverBlocker();
    screenSaverBlocked_ = false;
  }
  // Reset here so the next recording starts with no stop or failure from this one.
  cs.userStopped = 0;
  recordFailed_ = false;
}

// The pane's input is passed straight to the playback core.
void CDialogDVDPlayer::VideoPaneResized(int width, int height) { playback_.SetPaneSize(width, height); }
void CDialogDVDPlayer::VideoKeyUp(int key) { playback_.VideoKeyUp(key); }
void CDialogDVDPlayer::VideoMouseMove(int x, int y) { playback_.VideoMouseMove(x, y); }
void CDialogDVDPlayer::VideoLeftButtonUp(int x, int y) { playback_.VideoLeftButtonUp(x, y); }
void CDialogDVDPlayer::VideoRightButtonDown() { playback_.VideoRightButtonDown(); }

}  // namespace tarn
