// The title ripper's time update: the status line and progress bar of a
// running job (refreshed once per 5 seconds of playback), the time text,
// and the end of fast mode once the title seek's target plays.
#include <string>

#include "jobs/rip_job.h"
#include "playback/safe_search.h"
#include "ui/recording_status.h"
#include "ui/title_ripper_batch.h"

namespace tarn {

void CTitleRipperBatch::OnTimeUpdate() {
  if (!playback_.IsOpen()) return;
  const DVD_HMSF_TIMECODE now = playback_.CurrentTime();
  const DVD_HMSF_TIMECODE total = playback_.TotalTime();
  // The navigator's time codes as the real time the user sees.
  const int rate = playback_.TimecodeRate();
  const int32_t nowSeconds = TimecodeWholeSeconds(now, rate);
  const int32_t totalSeconds = TimecodeWholeSeconds(total, rate);

  if (Conversion().recording) {
    int percent = 0;
    std::string line;
    if (!RecordingStatusDue(now, rate, &percent, &line)) return;
    if (view_.ProgressOpen()) view_.SetProgress(percent, line);
  }

  const std::string text = "[" + Hms(nowSeconds) + " / " + Hms(totalSeconds) + "]";
  if (!SliderDragging().load()) {
    view_.SetPosition(nowSeconds, totalSeconds);
    view_.SetTimeText(text);
  }
  if (playback_.State() == kCoreStopped) view_.SetTimeText("00:00:00 / 00:00:00");

  if (TitleSeekArrived(playback_.ClockMode(), playback_.SeekPending(), playback_.State(),
                       static_cast<uint32_t>(playback_.CurrentTitle()), targetTitle_)) {
    playback_.SetSeekPending(false);
    playback_.SetClockMode(0);
  }
}

}  // namespace tarn
