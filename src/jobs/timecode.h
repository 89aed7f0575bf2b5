#pragma once
// Navigator positions: hours, minutes, seconds and frames, one byte each,
// in the engine's own time code type.
#include <cstdint>

#include "components/TarnPlayer/DvdTimecode.h"

namespace tarn {

using tarnplayer::DVD_HMSF_TIMECODE;

inline int32_t WholeSeconds(const DVD_HMSF_TIMECODE& t) {
  return t.bHours * 3600 + t.bMinutes * 60 + t.bSeconds;
}

// -1 when a is earlier, 0 equal, 1 later: whole seconds first, the frames
// byte only when those are equal.
int CompareTimecode(const DVD_HMSF_TIMECODE& a, const DVD_HMSF_TIMECODE& b);

uint32_t PackTimecode(const DVD_HMSF_TIMECODE& t);
DVD_HMSF_TIMECODE UnpackTimecode(uint32_t packed);

// Navigator time codes and the times a user sees and sets. Every time the
// program shows, takes or compares against the title's timeline is real
// time in seconds; the navigator's positions are time codes that count
// pictures, 25 or 30 to the second-digit (DvdTimecode.h). These are the
// host's only ways between the two.

// The frames per second-digit of the time codes of a title whose frame rate
// field (the core's, 50 or 60 fields per second) is `frameRate`: 30 for
// NTSC, else 25 (also before the rate is known, where a time code is taken
// as real time).
int TimecodeRate(uint32_t frameRate);

// Real seconds where the time code's picture starts.
double TimecodeSeconds(const DVD_HMSF_TIMECODE& t, int rate);
// The last whole second of real time in which the time code's picture is
// shown. NTSC pictures start on a whole second only every 1001 s: the
// picture shown at a whole second S may start up to a picture before it,
// and counts as S (SecondsToTimecode(S) reads back as S).
int32_t TimecodeWholeSeconds(const DVD_HMSF_TIMECODE& t, int rate);

// The time code of the picture shown at `seconds` of real time (the one
// whose span holds it). A negative time gives 00:00:00 frames 0.
DVD_HMSF_TIMECODE SecondsToTimecode(double seconds, int rate);

}  // namespace tarn

#include <string>

namespace tarn {
// "%02d:%02d:%02d" of whole seconds (the fraction is dropped).
std::string FormatClock(double seconds);
// "%02d:%02d:%02d <-> %02d:%02d:%02d" of a range.
std::string FormatClockRange(double start, double end);
}  // namespace tarn
