/*
 * Drives the current playback core to a target title and hands the outcome to the form that asked.
 * SafeSearch raises the shared pending flag and the loading overlay. A title the core reports as
 * damaged fails at once; otherwise up to kSeekAttempts attempts run, each calling PlayTitle twice
 * and then waiting on the navigator while pumping messages. The result goes to the title-ripper or
 * editor success and failure handlers, which restore the normal clock and then start playback, a
 * job or an error message. CurrentCore is fetched again after pumping, since handled messages may
 * have destroyed the core.
 */
#include "playback/safe_search.h"

#include <ctime>

#include "app/log.h"
#include "app/user_messages.h"
#include "platform/message_queue.h"
#include "playback/clock_mode.h"
#include "playback/current_core.h"
#include "playback/dvd_mpc_core.h"
#include "playback/seek_state.h"
#include "playback/virtual_clock.h"

namespace tarn {

using tarnplayer::Succeeded;

namespace {

constexpr int kWaitFactor = 2;  // only logged

const std::string kOpenBar(10, '\\');
const std::string kCloseBar(13, '\\');

void Pump() { platform::PumpMessages(); }

// One turn of a waiting loop: handles what is pending, or waits briefly for
// the next message so the loop does not spin the processor.
void PumpOrWait() {
  // Pumps first; it waits only when nothing was pending, and pumps again if a message arrived
  // during that wait.
  if (platform::PumpMessages() == 0 && platform::WaitForMessage(10)) platform::PumpMessages();
}

// Local wall-clock time as "HH:MM:SS" (for example "14:03:09"), used only in the log.
std::string ClockText(std::time_t t) {
  char text[16] = "";
  std::tm local{};
  localtime_r(&t, &local);
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

bool InMenuDomain(const CDvdMpcCore& core) { return tarnplayer::IsMenuDomain(core.CurrentDomain()); }

bool Recording() { return Conversion().recording.load() != 0; }

// One attempt's wait ("way 3"). True when the target was reached inside it.
bool WaitForNavigator(int32_t target, platform::AutoResetEvent& seekEvent, int waitSeconds) {
  // Cleared first, so only a signal from SignalSeekEvent during this wait ends the loop early.
  seekEvent.Reset();
  const std::time_t start = std::time(nullptr);
  Log(kLogInfo, "SDTC NO.3 way: waitfactor:%d currenttime:%s\n", kWaitFactor, ClockText(start).c_str());
  bool buttonTried = false;
  // Polls without blocking. The loop also ends when the target is reached, when the core is gone,
  // after a menu button is pressed, or on timeout.
  while (!seekEvent.Wait(0)) {
    PumpOrWait();
    if (TargetReached(target)) {
      Log(kLogInfo, "SDTC NO.3 way: reach target title, while loop seeking output search loop.\n");
      return true;
    }
    CDvdMpcCore* core = CurrentCore();
    if (!core) break;
    // In a menu the highlighted button is pressed at most once per attempt; a successful press
    // ends the loop, so the check below sees where the press led.
    if (InMenuDomain(*core) && !buttonTried) {
      uint32_t available = 0, current = 0;
      const tarnplayer::HRESULT hr = core->GetCurrentButton(&available, &current);
      Log(kLogInfo, "SDTC NO.3 way: get selected button resault:%d, %d, %d\n", static_cast<int>(hr),
          static_cast<int>(available), static_cast<int>(current));
      buttonTried = true;
      if (Succeeded(hr) && available > 0 && Succeeded(core->ActivateButton())) {
        Log(kLogInfo, "SDTC NO.3 way: active selected button resault:%d\n", 0);
        break;
      }
    }
    // Counted in whole seconds, and the difference must exceed waitSeconds: with 5, the loop ends
    // once the clock has moved on by 6.
    if (std::time(nullptr) - start > waitSeconds) {
      Log(kLogInfo, "SDTC NO.3 way: time out(%d), break the waiting loop\n", waitSeconds);
      break;
    }
  }
  Pump();
  CDvdMpcCore* core = CurrentCore();
  // A wait that ended by event or timeout without a button try still gets one press if the
  // navigator is in a menu.
  if (core && InMenuDomain(*core) && !buttonTried) {
    uint32_t available = 0, current = 0;
    const tarnplayer::HRESULT hr = core->GetCurrentButton(&available, &current);
    Log(kLogInfo, "SDTC NO.3 way out_wait_loop: get selected button resault:%d, %d, %d\n", static_cast<int>(hr),
        static_cast<int>(available), static_cast<int>(current));
    if (Succeeded(hr) && available > 0 && Succeeded(core->ActivateButton()))
      Log(kLogInfo, "SDTC NO.3 way out_wait_loop: active selected button resault:%d\n", 0);
  }
  Log(kLogInfo, "SDTC, NO.3 way: Now check current place. currenttime:%s, wait time:%d\n",
      ClockText(std::time(nullptr)).c_str(), waitSeconds);
  core = CurrentCore();
  Log(kLogInfo, "SDTC NO.3 way: target:%d; get current %d, title:%d\n", static_cast<int>(target),
      core ? static_cast<int>(core->CurrentDomain()) : 0, core ? static_cast<int>(core->CurrentTitle()) : 0);
  // The answer comes from the position after the pumping above, not from the way the loop ended.
  if (TargetReached(target)) {
    Log(kLogInfo, "SDTC NO.3 way: reach target title, output search loop.\n");
    return true;
  }
  return false;
}

// The attempts; returns the outcome and how many attempts ran.
SafeSearchResult RunAttempts(int32_t target, platform::AutoResetEvent& seekEvent, int waitSeconds) {
  // attempts counts the attempt in progress, so an early return reports the attempt that stopped
  // the search.
  SafeSearchResult result;
  for (int i = 0; i < kSeekAttempts; ++i) {
    result.attempts = i + 1;
    Log(kLogInfo, "SDTC: times:%d\n", i);
    CDvdMpcCore* core = CurrentCore();
    // A missing or closed core ends the search with the target unreached.
    if (!core || core->GetState() == CDvdMpcCore::kClosed) {
      Log(kLogInfo, "SDTC: player state is not MLS_LOADED, so stop safe seek and Close media\n");
      return result;
    }
    Pump();
    if (TargetReached(target)) {
      Log(kLogInfo, "SDTC: reach target title charpter, output search loop.\n");
      result.reached = true;
      return result;
    }
    Log(kLogInfo, "SDTC: don't reach target title, continue search loop.\n");
    Pump();
    Log(kLogInfo, "SDTC, begin using NO.1 way\n");
    if (!(core = CurrentCore())) return result;
    // Both PlayTitle results are only logged; the position checks decide whether the attempt
    // succeeded.
    const bool first = core->PlayTitle(static_cast<uint32_t>(target));
    Log(kLogInfo, "SDTC, NO.1 way: playtitle resault:%d\n", first ? 1 : 0);
    const bool second = core->PlayTitle(static_cast<uint32_t>(target));
    Log(kLogInfo, "SDTC, NO.1 way title: PlayChapterInTitle resault:%d\n", second ? 1 : 0);
    Pump();
    Log(kLogInfo, "SDTC, begin using NO.3 way\n");
    Pump();
    if (!CurrentCore()) return result;
    if (WaitForNavigator(target, seekEvent, waitSeconds)) {
      result.reached = true;
      return result;
    }
  }
  return result;
}

// Example: with audioStreamNumbers {0, 2}, a selected index 1 asks for stream 2, and an index past
// the end of the list is used as the stream number itself. A negative subtitle index hides
// subtitles instead of selecting a stream.
void SelectJobStreams(CDvdMpcCore& core, const DvdTitleEntry& entry) {
  // The entry's choices are indexes into its stream lists; the navigator
  // wants the disc's stream numbers, which differ where a stream is absent.
  uint32_t audio = static_cast<uint32_t>(entry.selectedAudio);
  if (entry.selectedAudio >= 0 && static_cast<size_t>(entry.selectedAudio) < entry.audioStreamNumbers.size())
    audio = entry.audioStreamNumbers[static_cast<size_t>(entry.selectedAudio)];
  core.SelectAudioStream(audio);
  core.RefreshAudioStreams();
  if (entry.selectedSubtitle >= 0) {
    uint32_t subtitle = static_cast<uint32_t>(entry.selectedSubtitle);
    if (static_cast<size_t>(entry.selectedSubtitle) < entry.subtitleStreamNumbers.size())
      subtitle = entry.subtitleStreamNumbers[static_cast<size_t>(entry.selectedSubtitle)];
    core.SelectSubpictureStream(subtitle);
    core.RefreshSubpictureStreams();
    core.ShowSubtitle(true);
  } else {
    core.ShowSubtitle(false);
  }
  core.RefreshSubpictureStreams();
}

void TitleRipperSuccess(ISeekHost& host, int32_t target) {
  SetClockMode(CVirtualClock::kModeNormal);
  // The title plays on in real time for just over a second before the job
  // starts, the window's messages handled meanwhile. Counted on a steady
  // clock: whole wall-clock seconds would stretch the pause to anything up
  // to two seconds.
  platform::PumpingSleep(1001);
  CDvdMpcCore* core = CurrentCore();
  // Streams are chosen only when a checked whole-title job exists for this target and carries its
  // title entry.
  if (core) {
    core->Play();
    const std::vector<RipJob>* jobs = host.Jobs();
    const RipJob* job = jobs ? FindJobForTarget(*jobs, target) : nullptr;
    if (job && job->title) SelectJobStreams(*core, *job->title);
  }
  Log(kLogInfo, "safe search process successful\n");
  // In batch mode the window is told to start the rip; otherwise the sound comes back only when
  // not recording.
  if (Conversion().batch.load()) {
    host.SendToWindow(UM_START_TITLE_RIP, 0, 0);
  } else if (!Recording() && core) {
    core->SetVolume(100);
  }
}

void TitleRipperFailure(ISeekHost& host, int32_t target, const std::string& problem) {
  SetClockMode(CVirtualClock::kModeNormal);
  // The player is closed first in every case. Batch mode then reports failure with a first
  // parameter of 1 and moves on to the next title, while interactive use shows the damage found or
  // the generic message.
  host.SendToWindow(UM_CLOSE_PLAYER, 0, 0);
  const bool batch = Conversion().batch.load() != 0;
  if (batch) {
    host.SendToWindow(UM_JOB_RESULT, 1, 0);
  } else if (!problem.empty()) {
    host.Prompt().Tell("Title " + std::to_string(target) + " cannot be played: " + problem + ".", "Note");
  } else {
    host.TitleNotReached(target);
  }
  Log(kLogInfo, "safe search process failed, send close dvd player message!.\n");
  if (batch) host.SendToWindow(UM_NEXT_TITLE, 0, 0);
}

void EditorSuccess(ISeekHost& host, SeekForm form) {
  SetClockMode(CVirtualClock::kModeNormal);
  CDvdMpcCore* core = CurrentCore();
  if (!core) return;
  // Subtitles are turned on only for the movie editor, and the crop overlay starts only for the
  // crop editor, once the video has been laid out.
  if (form == SeekForm::MovieEditor) core->ShowSubtitle(true);
  core->Play();
  if (!Recording()) core->SetVolume(100);
  Pump();
  if (!(core = CurrentCore())) return;
  core->LayoutVideo();
  if (form == SeekForm::CropEditor) host.StartCropOverlay(*core);
}

void EditorFailure(ISeekHost& host, const std::string& problem) {
  Log(kLogInfo, "SDTC: failed, send close message!.\n");
  // Example: the problem text "no video" gives "Play Video Failed! no video.".
  host.Prompt().Tell(problem.empty() ? "Play Video Failed!" : "Play Video Failed! " + problem + ".", "Note");
  SetClockMode(CVirtualClock::kModeNormal);
  host.StopPlayback();
}

}  // namespace

void ISeekHost::StopPlayback() { DestroyCurrentCore(); }

void ISeekHost::TitleNotReached(int32_t target) {
  char text[256];
  std::snprintf(text, sizeof text,
                "Failed to search to Title%d, so cannot play this title. \nPlease click top-right button switch "
                "to DVD Recorder screen and try again.",
                static_cast<int>(target));
  Prompt().Tell(text, "Note");
}

bool TargetReached(int32_t target) {
  const CDvdMpcCore* core = CurrentCore();
  // The title number alone is not enough: a menu reached from the target title does not count, and
  // a target of 0 or less never matches.
  return core && target > 0 && core->CurrentTitle() == static_cast<uint32_t>(target) &&
         core->CurrentDomain() == tarnplayer::DVD_DOMAIN_Title;
}

void SignalSeekEvent(platform::AutoResetEvent& seekEvent) {
  // Outside fast mode the signal is dropped, so only a running search's wait can be ended by it.
  if (GetClockMode() == CVirtualClock::kModeFast) seekEvent.Set();
}

// Takes all its inputs as values, so it can be checked without a core.
bool TitleSeekArrived(int clockMode, bool seekPending, int coreState, uint32_t currentTitle, int32_t target) {
  return clockMode == CVirtualClock::kModeFast && seekPending && coreState == CDvdMpcCore::kPlaying && target > 0 &&
         currentTitle == static_cast<uint32_t>(target);
}

// Ends fast mode as soon as the target title is playing during a search.
void TitleRipperTimeUpdate(int32_t target) {
  const CDvdMpcCore* core = CurrentCore();
  if (core &&
      TitleSeekArrived(GetClockMode(), SeekPending().load() != 0, core->GetState(), core->CurrentTitle(), target)) {
    SeekPending() = 0;
    SetClockMode(CVirtualClock::kModeNormal);
  }
}

const RipJob* FindJobForTarget(const std::vector<RipJob>& jobs, int32_t target) {
  for (const RipJob& job : jobs)
    if (job.checked && job.chapterIndex < 0 && job.titleIndex + 1 == target) return &job;
  return nullptr;
}

void DestroyCurrentCore() {
  CDvdMpcCore* core = CurrentCore();
  if (!core) return;
  core->StopMedia();
  core->Stop();
  // Cleared before the delete, so CurrentCore never hands out the freed core.
  SetCurrentCore(nullptr);
  delete core;
}

SafeSearchResult SafeSearch(ISeekHost& host, SeekForm form, int32_t target, platform::AutoResetEvent& seekEvent,
                            int waitSeconds) {
  // Raised before the loading overlay opens and lowered again on every return path.
  SeekPending() = 1;
  host.SendToWindow(UM_LOADING_OPEN, 0, 0);
  CDvdMpcCore* core = CurrentCore();
  if (!core || core->GetState() == CDvdMpcCore::kClosed) {
    SeekPending() = 0;
    host.SendToWindow(UM_LOADING_CLOSE, 0, 0);
    return {};
  }
  if (form == SeekForm::TitleRipper)
    Log(kLogInfo, "%sSDTC: start search target:%d%s\n", kOpenBar.c_str(), static_cast<int>(target), kCloseBar.c_str());
  else
    Log(kLogInfo, "%sSDTC: start search%s\n", kOpenBar.c_str(), kCloseBar.c_str());

  // A title whose tables or video files are damaged can never be reached:
  // it fails at once instead of after ten attempts.
  SafeSearchResult result;
  // An empty problem text means the title can be tried.
  result.problem = core->TitleProblem(static_cast<uint32_t>(target));
  if (result.problem.empty()) result = RunAttempts(target, seekEvent, waitSeconds);
  else Log(kLogError, "SDTC: title %d cannot be played: %s\n", static_cast<int>(target), result.problem.c_str());

  Log(kLogInfo, "%sSDTC: end search%s\n", kOpenBar.c_str(), kCloseBar.c_str());
  Pump();
  SeekPending() = 0;
  // The ripper closes the overlay after its handlers have run; the editors close it before theirs.
  if (form == SeekForm::TitleRipper) {
    if (result.reached) TitleRipperSuccess(host, target);
    else TitleRipperFailure(host, target, result.problem);
    host.SendToWindow(UM_LOADING_CLOSE, 0, 0);
  } else {
    host.SendToWindow(UM_LOADING_CLOSE, 0, 0);
    if (result.reached) EditorSuccess(host, form);
    else EditorFailure(host, result.problem);
  }
  return result;
}

}  // namespace tarn
