/*
 * Keeps the process-wide stretch of title time a job converts, and records how far the captured
 * pictures covered it. Each setter clears endReached and the coverage. CoverPicture advances the
 * coverage picture by picture and returns any gap. UncoveredTail and MissingSeconds read the
 * coverage, and the text helpers format times for the log.
 */
#include "convert/job_range.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarn {

JobRange& CurrentJobRange() {
  // A function-local static built on first use, so every caller shares one range.
  static JobRange range;
  return range;
}

void SetJobRange(JobRange& range, int64_t start, int64_t end) {
  if (start < 0) start = 0;
  if (end <= start) end = kOpenRangeEnd;
  range.start = start;
  range.end = end;
  range.endReached = 0;
  range.covered = 0;
  range.coveredEnd = -1;
}

void SetJobRange(int64_t start, int64_t end) { SetJobRange(CurrentJobRange(), start, end); }

void SetOpenJobRange() { SetJobRange(CurrentJobRange(), 0, kOpenRangeEnd); }

bool PositionPastJobEnd(const JobRange& range, int32_t currentSeconds, int32_t endSeconds) {
  if (currentSeconds < endSeconds) return false;
  const int64_t end = range.end.load();
  // Example: an end of 25.3 s is 253,000,000 units, and integer division gives 25, so the position
  // must read 26 before this returns true.
  if (end == kOpenRangeEnd) return true;
  // The first whole second that lies entirely past the range end.
  return static_cast<int64_t>(currentSeconds) > end / 10000000;
}

RangeGap CoverPicture(JobRange& range, int64_t pictureStart, int64_t pictureStop) {
  const int64_t start = range.start.load(), end = range.end.load();
  const int64_t last = range.coveredEnd.load();
  // Starting from the latest covered end keeps an overlap with the previous picture from being
  // counted twice.
  const int64_t from = std::max({pictureStart, start, last});
  const int64_t to = std::min(pictureStop, end);
  // Example: with range [0, 100), nothing covered yet, and picture [10, 20), the gap is [0, 10)
  // and coveredEnd becomes 20; a next picture [20, 30) then yields the empty gap [20, 20).
  RangeGap gap{last < 0 ? start : last, std::min(pictureStart, end)};
  if (gap.to < gap.from) gap.to = gap.from;
  if (to > from) range.covered = range.covered.load() + (to - from);
  if (to > last) range.coveredEnd = to;
  return gap;
}

RangeGap UncoveredTail(const JobRange& range) {
  const int64_t end = range.end.load();
  if (end == kOpenRangeEnd) return {};
  const int64_t from = std::max(range.coveredEnd.load(), range.start.load());
  return from < end ? RangeGap{from, end} : RangeGap{};
}

double MissingSeconds(const JobRange& range) {
  const int64_t start = range.start.load(), end = range.end.load();
  if (end == kOpenRangeEnd || end <= start) return 0.0;
  const int64_t missing = std::max<int64_t>(0, (end - start) - range.covered.load());
  return static_cast<double>(missing) / 1e7;
}

bool RangeIncomplete(double missingSeconds) { return missingSeconds > kMissingSecondsLimit; }

std::string TitleTimeText(int64_t time) {
  if (time < 0) time = 0;
  // 100,000 units of 100 ns make one hundredth of a second: 36,615,000,000 gives 366,150
  // hundredths, printed as 1:01:01.50.
  const int64_t centis = time / 100000;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d:%02d.%02d", static_cast<int>(centis / 360000),
                static_cast<int>(centis / 6000 % 60), static_cast<int>(centis / 100 % 60),
                static_cast<int>(centis % 100));
  return text;
}

int64_t RangeTimeFromSeconds(double seconds) {
  if (!(seconds > 0.0)) return 0;
  // 9e11 s is 9e18 units, just under the int64 limit, so larger inputs become an open end rather
  // than a product that does not fit.
  if (seconds >= 9.0e11) return kOpenRangeEnd;
  return static_cast<int64_t>(std::llround(seconds * 10000000.0));
}

}  // namespace tarn
