/*
 * Helpers that both main windows share for a running rip. They include the time formatter, the
 * throttled status computation over the shared RipProgress record, and two cancel confirmations.
 * One confirmation stops the recording through a callback; the other clears flags in the shared
 * ConversionState.
 */
#include "ui/recording_status.h"

#include <cstdio>

#include "jobs/rip_job.h"
#include "platform/clock.h"

namespace tarn {
namespace {

constexpr int kStatusRefreshSeconds = 5;

}  // namespace

// Hours do not wrap at 24; for example, 90061 seconds gives "25:01:01".
std::string Hms(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

bool RecordingStatusDue(const DVD_HMSF_TIMECODE& now, int rate, int* percent, std::string* statusLine) {
  RipProgress& p = Progress();
  const int32_t position = TimecodeWholeSeconds(now, rate);
  // Compared in whole seconds at the given rate. For example, a last status at 100 s and now at
  // 104 s gives 4, so the function returns false and nothing changes. A position before the last
  // status also returns false.
  if (position - TimecodeWholeSeconds(UnpackTimecode(p.lastStatusPosition), rate) < kStatusRefreshSeconds)
    return false;
  p.lastStatusPosition = PackTimecode(now);
  p.currentSeconds = position;
  p.lastClock = static_cast<int32_t>(platform::TickCount());
  // A length of zero or less is treated as 1 second, so the division below never divides by zero.
  const double length = p.lengthSeconds > 0 ? p.lengthSeconds.load() : 1;
  double done = (p.currentSeconds - p.startSeconds) / length;
  // The playback can run a little past the stop position before the
  // encoder ends; the status line never shows more than all of it.
  if (done < 0) done = 0;
  if (done > 1) done = 1;
  // The tick difference is read as unsigned 32-bit milliseconds.
  const double elapsedMs = static_cast<uint32_t>(p.lastClock - p.startClock);
  // The total is the elapsed time divided by the fraction done. For example, 600000 ms at 25%
  // gives 2400 s, shown as "00:40:00". Before any progress the total is 0.
  const int64_t estimate = done > 0 ? static_cast<int64_t>(elapsedMs / done / 1000) : 0;
  const std::string a = "Total time: " + Hms(estimate) + "; ";
  const std::string b = a + "Elapsed Time: " + Hms(static_cast<int64_t>(elapsedMs / 1000)) + "; ";
  char line[256];
  std::snprintf(line, sizeof line, "%s Finished %.2f%%;", b.c_str(), done * 100);
  *percent = static_cast<int>(done * 100);
  *statusLine = line;
  return true;
}

intptr_t ConfirmCancelRecord(UserPrompt& prompt, const std::function<void()>& stop) {
  // Any answer but Yes returns 1 and leaves the recording running; `stop` is called only after
  // Yes.
  if (!prompt.AskYesNo("Are you sure to cancel record?", "Query")) return 1;
  stop();
  return 0;
}

void ConfirmCancelRemux(UserPrompt& prompt) {
  ConversionState& cs = Conversion();
  // When no remux is running, no question is asked.
  if (!cs.remuxRunning) return;
  if (!prompt.AskYesNo("Are you sure to cancel remux?", "Query")) return;
  cs.remuxRunning = 0;
  cs.userStopped = 1;
}

}  // namespace tarn
