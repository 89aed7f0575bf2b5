/*
 * Converts between navigator time codes and real seconds through the engine's 90 kHz helpers. It
 * packs time codes into 32 bits so they fit an atomic value, and formats whole seconds as clock
 * text.
 */
#include "jobs/timecode.h"

#include <cmath>

namespace tarn {

int CompareTimecode(const DVD_HMSF_TIMECODE& a, const DVD_HMSF_TIMECODE& b) {
  int32_t sa = WholeSeconds(a), sb = WholeSeconds(b);
  if (sa != sb) return sa < sb ? -1 : 1;
  if (a.bFrames != b.bFrames) return a.bFrames < b.bFrames ? -1 : 1;
  return 0;
}

uint32_t PackTimecode(const DVD_HMSF_TIMECODE& t) {
  // Hours fill the low byte and frames the high byte; UnpackTimecode reads the same layout.
  return static_cast<uint32_t>(t.bHours) | static_cast<uint32_t>(t.bMinutes) << 8 |
         static_cast<uint32_t>(t.bSeconds) << 16 | static_cast<uint32_t>(t.bFrames) << 24;
}

DVD_HMSF_TIMECODE UnpackTimecode(uint32_t packed) {
  DVD_HMSF_TIMECODE t;
  t.bHours = static_cast<uint8_t>(packed);
  t.bMinutes = static_cast<uint8_t>(packed >> 8);
  t.bSeconds = static_cast<uint8_t>(packed >> 16);
  t.bFrames = static_cast<uint8_t>(packed >> 24);
  return t;
}

int TimecodeRate(uint32_t frameRate) {
  return frameRate == 60 ? tarnplayer::kNtscTimecodeRate : tarnplayer::kPalTimecodeRate;
}

double TimecodeSeconds(const DVD_HMSF_TIMECODE& t, int rate) {
  return static_cast<double>(tarnplayer::TimecodeToReal90k(t, rate)) / 90000.0;
}

int32_t TimecodeWholeSeconds(const DVD_HMSF_TIMECODE& t, int rate) {
  const int64_t end = tarnplayer::TimecodeToReal90k(t, rate) + tarnplayer::PictureTicks90k(rate);
  // Taking one tick off the picture's end keeps a picture that ends exactly on a second boundary
  // in the earlier second.
  return static_cast<int32_t>((end - 1) / 90000);
}

DVD_HMSF_TIMECODE SecondsToTimecode(double seconds, int rate) {
  // The negated test also sends zero and NaN to the zero time code.
  if (!(seconds > 0.0)) return DVD_HMSF_TIMECODE{};
  return tarnplayer::TimecodeAtReal90k(std::llround(seconds * 90000.0), rate);
}

}  // namespace tarn

#include <cstdio>

namespace tarn {

std::string FormatClock(double seconds) {
  const int total = seconds > 0 ? static_cast<int>(seconds) : 0;
  char buf[32];
  // Hours are not wrapped at 24: 3725 seconds give "01:02:05".
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
  return buf;
}

std::string FormatClockRange(double start, double end) { return FormatClock(start) + " <-> " + FormatClock(end); }

}  // namespace tarn
