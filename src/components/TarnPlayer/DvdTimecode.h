#pragma once
// The navigator's time code: hours, minutes, seconds and frames, one byte
// each (as one 32-bit value the hours are the low byte). The engine's
// interface and the host's job records share this one definition, and the
// one conversion between time codes and real time below.
#include <cstdint>

namespace tarnplayer {

struct DVD_HMSF_TIMECODE {
  uint8_t bHours = 0;
  uint8_t bMinutes = 0;
  uint8_t bSeconds = 0;
  uint8_t bFrames = 0;
};
static_assert(sizeof(DVD_HMSF_TIMECODE) == 4);

// Time codes and the navigator's clock count pictures: the frames byte runs
// to 25 on PAL discs and to 30 on NTSC discs (non-drop-frame). A PAL
// picture lasts 1/25 s, so there a time code is real time. NTSC pictures
// are shown at 30000/1001 per second, so an NTSC time code counts 1001/1000
// of a picture's worth of real time per frame: 0.1 % less than has really
// passed (a 30-minute title reads 29:58;06). Everything that reaches a user
// or the title's timeline goes through these conversions: a picture count
// is the common ground, real time = pictures x 1001/30000 s.
inline constexpr int kPalTimecodeRate = 25;
inline constexpr int kNtscTimecodeRate = 30;

// 90 kHz ticks of one picture in real time.
constexpr int64_t PictureTicks90k(int rate) { return rate == kNtscTimecodeRate ? 3003 : 3600; }

// The pictures before a time code.
constexpr int64_t TimecodePictures(const DVD_HMSF_TIMECODE& t, int rate) {
  return (int64_t(t.bHours) * 3600 + int64_t(t.bMinutes) * 60 + t.bSeconds) * rate + t.bFrames;
}

// The time code after `pictures` pictures (hours stop at 255).
constexpr DVD_HMSF_TIMECODE TimecodeOfPictures(int64_t pictures, int rate) {
  if (pictures < 0) pictures = 0;
  const int64_t seconds = pictures / rate;
  DVD_HMSF_TIMECODE t;
  t.bHours = uint8_t(seconds / 3600 > 255 ? 255 : seconds / 3600);
  t.bMinutes = uint8_t(seconds / 60 % 60);
  t.bSeconds = uint8_t(seconds % 60);
  t.bFrames = uint8_t(pictures % rate);
  return t;
}

// The navigator's clock in 90 kHz ticks (libdvdnav counts a time code's
// frame as 90000 / rate ticks) to real 90 kHz ticks, and back.
constexpr int64_t NavigatorToReal90k(int64_t ticks, int rate) {
  return rate == kNtscTimecodeRate ? ticks * 1001 / 1000 : ticks;
}
constexpr int64_t RealToNavigator90k(int64_t ticks, int rate) {
  return rate == kNtscTimecodeRate ? ticks * 1000 / 1001 : ticks;
}

// Real 90 kHz ticks where a time code's picture starts.
constexpr int64_t TimecodeToReal90k(const DVD_HMSF_TIMECODE& t, int rate) {
  return TimecodePictures(t, rate) * PictureTicks90k(rate);
}

// The time code of the picture shown at a real time: the one whose span
// holds it. Time stamps a millisecond short of a picture's start (the
// rounding of 90 kHz stamps that do not fall on the picture grid) count as
// that picture.
constexpr DVD_HMSF_TIMECODE TimecodeAtReal90k(int64_t ticks, int rate) {
  if (ticks < 0) ticks = 0;
  return TimecodeOfPictures((ticks + 90) / PictureTicks90k(rate), rate);
}

// The navigator's frame-rate flags of a time code (1: 25 frames per
// second, 2: 30) and the rate they give.
constexpr uint32_t TimecodeRateFlags(int rate) { return rate == kNtscTimecodeRate ? 0x2 : 0x1; }
constexpr int TimecodeRateOfFlags(uint32_t flags) { return (flags & 0x3) == 0x2 ? kNtscTimecodeRate : kPalTimecodeRate; }

}  // namespace tarnplayer
