#pragma once
// The stretch of the title a job converts, in 100 ns of the title's elapsed
// time (the time line the engine stamps pictures and audio blocks with).
// The capture callbacks store only what lies in [start, end): pictures that
// start before `start` are not stored, audio is cut to the range at sample
// precision, and the first picture that starts at or after `end` marks the
// end as reached, which ends the encode once the rings are drained.
//
// Every ResetExchange opens the range ([0, open end), endReached cleared), so
// a preview or a recording never inherits the range of an earlier job. A job
// starter sets the range after its last ResetExchange and before it starts
// the job: SetJobRange for a trimmed job or a whole title (its length as the
// end). With an open end the job stops at the title change or by the
// whole-second position test on the rip progress record.
#include <atomic>
#include <cstdint>
#include <limits>
#include <string>

namespace tarn {

inline constexpr int64_t kOpenRangeEnd = std::numeric_limits<int64_t>::max();

struct JobRange {
  std::atomic<int64_t> start{0};
  std::atomic<int64_t> end{kOpenRangeEnd};
  // 1 once a picture at or after `end` has reached the video callback.
  std::atomic<int32_t> endReached{0};
  // What the pictures that reached the capture cover of [start, end): the
  // sum of their spans inside it, and where the latest of them ends (-1
  // before the first). Written by the video callback only.
  std::atomic<int64_t> covered{0};
  std::atomic<int64_t> coveredEnd{-1};
};

// A stretch of the range that no picture covered, in 100 ns of title time.
struct RangeGap {
  int64_t from = 0;
  int64_t to = 0;
  int64_t Length() const { return to - from; }
};

// The process-wide range of the job being converted.
JobRange& CurrentJobRange();

// Sets [start, end) and clears endReached and the coverage. An end at or before the start
// is taken as an open end.
void SetJobRange(JobRange& range, int64_t start, int64_t end);
void SetJobRange(int64_t start, int64_t end);
// [0, open end): everything from the job start on, until the title changes.
void SetOpenJobRange();

// The whole-second position test on the rip progress record (the window
// refreshes currentSeconds only every 5 s of playback). With an open range
// it is the job's stop: currentSeconds >= endSeconds. With a set range the
// picture times end the job, and the position only backs them up once it
// lies past the range end, so it can never cut the range short.
bool PositionPastJobEnd(const JobRange& range, int32_t currentSeconds, int32_t endSeconds);

// Counts the picture [pictureStart, pictureStop) as covering its part of
// the range. Returns the stretch of the range before it that no picture
// covered (empty when it follows on from the last one): the disc could not
// be read there, or the engine skipped it.
RangeGap CoverPicture(JobRange& range, int64_t pictureStart, int64_t pictureStop);

// The end of the range that no picture reached (empty with an open end or
// when the pictures reached the end).
RangeGap UncoveredTail(const JobRange& range);

// Seconds of [start, end) that no picture covered; 0 with an open end,
// where the range has no length to measure against.
double MissingSeconds(const JobRange& range);

// A conversion counts as incomplete when more than this much of its range
// is missing. A healthy run misses only a picture or two at the edges (a
// time search lands on the first whole picture after the time asked for,
// and the last picture may end a frame before the length the disc states),
// far less than a second; a read error on the disc costs at least one
// video object unit (about half a second) and usually whole seconds. The
// limit is absolute, not a share of the range: a minute lost from a
// two-hour film is a damaged copy however long the film is.
inline constexpr double kMissingSecondsLimit = 1.0;
bool RangeIncomplete(double missingSeconds);

// Pictures follow each other without a gap; a stretch longer than a few
// pictures that none covered is logged with its title times.
inline constexpr int64_t kReportedGap = 1000000;  // 0.1 s

// "h:mm:ss.ss" of a title time in 100 ns units, for the log.
std::string TitleTimeText(int64_t time);

// Seconds (as the rip job record keeps them) to 100 ns units, rounded to
// the nearest unit.
int64_t RangeTimeFromSeconds(double seconds);

}  // namespace tarn
