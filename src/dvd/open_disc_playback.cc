/*
 * Opens a disc in a new playback core for one of the playing windows. Any existing core is
 * destroyed first, and the new one is made current before it is opened. If opening, attaching or
 * setting the navigator options fails, the core is closed, unregistered and deleted before the
 * user is told. Each window kind then sets its own clock mode, seek flag and volume. The capture
 * exchange is reset before PlayMedia hands the frame callbacks to the engine.
 */
#include "dvd/open_disc_playback.h"

#include <sys/stat.h>

#include "app/settings.h"
#include "jobs/rip_job.h"
#include "platform/paths.h"
#include "playback/clock_mode.h"
#include "playback/current_core.h"
#include "playback/dvd_mpc_core.h"
#include "playback/main_movie_seek.h"
#include "playback/safe_search.h"
#include "playback/seek_state.h"
#include "playback/virtual_clock.h"

namespace tarn {

namespace {

// Fast clock with a seek pending. The volume is muted only when no conversion is recording and is
// left as it is otherwise.
void StartFastMuted(CDvdMpcCore& core) {
  SetClockMode(CVirtualClock::kModeFast);
  SeekPending() = 1;
  if (!Conversion().recording.load()) core.SetVolume(0);
}

// The clock mode, seek flag and volume each window starts with.
void WindowSpecificStart(const PlaybackWindow& window, CDvdMpcCore& core) {
  const bool fastForward = Settings().fastForwardToMainMovie != 0;
  switch (window.kind) {
    case PlaybackWindowKind::PlayerRecorder:
      // Without a window-owned MainMovieSeek, a local one starts the seek and is destroyed at the
      // end of this case.
      if (window.mainMovie) {
        window.mainMovie->Start(core, fastForward);
      } else {
        MainMovieSeek seek;
        seek.Start(core, fastForward);
      }
      break;
    case PlaybackWindowKind::MovieEditor:
      SetClockMode(fastForward ? CVirtualClock::kModeFast : CVirtualClock::kModeNormal);
      SeekPending() = fastForward ? 1 : 0;
      break;
    case PlaybackWindowKind::TitleRipper:
      if (window.host) window.host->Show();
      StartFastMuted(core);
      break;
    case PlaybackWindowKind::CropEditor:
      StartFastMuted(core);
      break;
  }
}

}  // namespace

std::string NotValidDvdSourceText(const std::string& source) {
  struct stat st {};
  // A failed stat, or a type other than a file or a device, falls back to the directory message.
  if (::stat(source.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return "The opened ISO image is not a valid DVD source";
    if (S_ISBLK(st.st_mode)) return "The opened disc is not a valid DVD source";
  }
  return kNotValidDvdSource;
}

bool OpenDiscPlayback(const PlaybackWindow& window, const std::string& folder, const CaptureHooks& capture) {
  DestroyCurrentCore();

  auto* core = new CDvdMpcCore(window.callback, window.host, window.owner);
  SetCurrentCore(core);
  // Folders end in "/"; an ISO image or a device node is passed as it is.
  core->SetDiscFolder(platform::IsFolder(folder) ? platform::WithTrailingSlash(folder) : folder);
  // A failure at any of the three steps undoes registration and creation in reverse order, so no
  // core remains.
  if (!core->Open() || !core->AttachWindow() || !core->SetNavigatorOptions()) {
    core->Close();
    SetCurrentCore(nullptr);
    delete core;
    if (window.owner) window.owner->Prompt().Tell(NotValidDvdSourceText(folder), "Note", PromptIcon::kInformation);
    return false;
  }

  WindowSpecificStart(window, *core);

  // Runs before PlayMedia, so the engine's first frames meet an emptied exchange.
  if (capture.resetExchange) capture.resetExchange();
  core->PlayMedia(capture.video, capture.audio, capture.videoScratch, capture.audioScratch);
  core->Play();
  return true;
}

}  // namespace tarn
