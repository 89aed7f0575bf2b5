#include "ui/job_window.h"

#include <algorithm>
#include <cmath>

namespace tarn {
namespace {

// A time code of whole time-code seconds, frames 0: the window's own
// arithmetic, which moves by the navigator's seconds.
DVD_HMSF_TIMECODE WholeSecondsTimecode(int32_t seconds) {
  return DVD_HMSF_TIMECODE{static_cast<uint8_t>(seconds / 3600), static_cast<uint8_t>(seconds / 60 % 60),
                           static_cast<uint8_t>(seconds % 60), 0};
}

}  // namespace

DVD_HMSF_TIMECODE WindowTimecode(double seconds, int rate) {
  return SecondsToTimecode(std::floor(std::max(seconds, 0.0)), rate);
}

JobTimeWindow ComputeStartWindow(const RipJob& job, const DVD_HMSF_TIMECODE& total, int rate) {
  JobTimeWindow w;
  if (!job.trimmed) {
    w.start = DVD_HMSF_TIMECODE{0, 0, 0, 1};
    w.end = total;
    return w;
  }
  w.start = WindowTimecode(job.trimmedStart, rate);
  w.end = WindowTimecode(job.trimmedEnd, rate);
  if (CompareTimecode(w.start, total) > 0) w.start = DVD_HMSF_TIMECODE{0, 0, 1, 20};
  if (CompareTimecode(w.end, total) > 0) w.end = total;
  return w;
}

DVD_HMSF_TIMECODE FallbackStop(const DVD_HMSF_TIMECODE& end) {
  if (end.bFrames != 0) return end;
  const int32_t seconds = WholeSeconds(end);
  return seconds > 0 ? WholeSecondsTimecode(seconds - 1) : end;
}

DVD_HMSF_TIMECODE PreRollStart(const DVD_HMSF_TIMECODE& start) {
  const int32_t seconds = WholeSeconds(start);
  if (seconds == 0) return start;  // the title's beginning (frames 1) as it stands
  if (seconds <= kPreRollSeconds) return DVD_HMSF_TIMECODE{0, 0, 0, 1};
  return WholeSecondsTimecode(seconds - kPreRollSeconds);
}

JobWindow ComputeJobWindow(const RipJob& job, const DVD_HMSF_TIMECODE& total, int rate) {
  JobWindow j;
  j.window = ComputeStartWindow(job, total, rate);
  j.window.end = FallbackStop(j.window.end);

  // The exact range never takes the second off: the encoder's stop test
  // ends on the picture at the range end, the whole-second stop only backs
  // it up.
  const double length = job.fullEnd > 0.0 ? job.fullEnd : TimecodeSeconds(total, rate);
  double start = 0.0;
  double end = length;
  if (job.trimmed) {
    start = std::max(job.trimmedStart, 0.0);
    end = std::min(job.trimmedEnd, length);
    if (CompareTimecode(WindowTimecode(job.trimmedStart, rate), total) > 0) start = 1.0;
    if (end < start) end = start;
  }
  j.rangeStart = std::llround(start * kUnitsPerSecond);
  j.rangeEnd = std::llround(end * kUnitsPerSecond);
  return j;
}

}  // namespace tarn
