/*
 * Runs a fast-forward search for the disc's main movie on a core. Start sets the shared clock mode
 * and pending flag and mutes or restores the volume. While the search runs, OnTimeUpdate ends it
 * on the first title of main-movie length and otherwise opens the root menu once. OnButtonChange
 * presses each selected menu button, so menus are passed through without waiting.
 */
#include "playback/main_movie_seek.h"

#include "jobs/timecode.h"

#include "playback/clock_mode.h"
#include "playback/dvd_mpc_core.h"
#include "playback/seek_state.h"
#include "playback/virtual_clock.h"

namespace tarn {

// Example: 0 h 29 min is too short; 0 h 30 min, or any length with a nonzero hour, qualifies.
bool IsMainMovieLength(uint8_t hours, uint8_t minutes) { return hours != 0 || minutes >= 30; }

void MainMovieSeek::Start(CDvdMpcCore& core, bool fastForwardToMainMovie) {
  if (fastForwardToMainMovie) {
    SetClockMode(CVirtualClock::kModeFast);
    SeekPending() = 1;
    m_rootMenuFlag = 0;
    core.SetVolume(0);
  } else {
    SetClockMode(CVirtualClock::kModeNormal);
    SeekPending() = 0;
    core.SetVolume(100);
  }
}

bool MainMovieSeek::OnTimeUpdate(CDvdMpcCore& core, int32_t lastDomain) {
  if (GetClockMode() != CVirtualClock::kModeFast || !SeekPending().load() ||
      lastDomain != tarnplayer::DVD_DOMAIN_Title)
    return false;
  // The title's real length (an NTSC time code reads 0.1 % short).
  const int32_t total = TimecodeWholeSeconds(core.TotalTitleTime(), TimecodeRate(core.FrameRate()));
  if (IsMainMovieLength(static_cast<uint8_t>(total / 3600), static_cast<uint8_t>(total / 60 % 60))) {
    SeekPending() = 0;
    SetClockMode(CVirtualClock::kModeNormal);
    core.ShowSubtitle(true);
    core.SetVolume(100);
    return true;
  }
  // m_rootMenuFlag allows one successful root-menu request per search, and Start clears it for the
  // next search.
  if (m_rootMenuFlag == 0 && core.ToggleMenu(tarnplayer::DVD_MENU_Root)) m_rootMenuFlag = 1;
  return false;
}

void MainMovieSeek::OnButtonChange(CDvdMpcCore& core) {
  if (GetClockMode() != CVirtualClock::kModeFast || !SeekPending().load()) return;
  uint32_t available = 0, current = 0;
  if (tarnplayer::Succeeded(core.GetCurrentButton(&available, &current)) && available != 0 && current != 0)
    core.ActivateButton();
}

}  // namespace tarn
