// Navigator time codes and real time: PAL time codes are real time, NTSC
// time codes count 30 pictures to the second-digit while 30000/1001 are
// shown, so they read 0.1 % short of the real time.
#include <gtest/gtest.h>

#include "jobs/timecode.h"

namespace tarn {
namespace {

using tarnplayer::kNtscTimecodeRate;
using tarnplayer::kPalTimecodeRate;

TEST(Timecode, ReadsAsRealTime) {
  struct Case {
    DVD_HMSF_TIMECODE code;
    int rate;
    double seconds;
    int32_t whole;
  };
  const Case cases[] = {
      {{1, 2, 3, 24}, kPalTimecodeRate, 3723.96, 3723},
      {{0, 0, 0, 1}, kPalTimecodeRate, 0.04, 0},
      // 30 real minutes of NTSC: 53946 pictures read 29:58 frames 6.
      {{0, 29, 58, 6}, kNtscTimecodeRate, 53946 * 1001 / 30000.0, 1800},
      // The picture shown at 1:00:00 starts 3.6 ms before it and counts as shown then.
      {{0, 59, 56, 12}, kNtscTimecodeRate, 107892 * 1001 / 30000.0, 3600},
      {{0, 59, 56, 11}, kNtscTimecodeRate, 107891 * 1001 / 30000.0, 3599},
      {{0, 16, 40, 0}, kNtscTimecodeRate, 1001.0, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_NEAR(TimecodeSeconds(c.code, c.rate), c.seconds, 1e-9);
    EXPECT_EQ(TimecodeWholeSeconds(c.code, c.rate), c.whole);
  }
}

TEST(Timecode, RealTimeFindsThePictureShownThen) {
  for (int rate : {kPalTimecodeRate, kNtscTimecodeRate}) {
    SCOPED_TRACE(rate);
    // Every picture's start, and a moment just before the next, map back
    // to that picture; its time code reads back as its start.
    for (int64_t picture : {int64_t{0}, int64_t{1}, int64_t{1799}, int64_t{35964}, int64_t{107892}, int64_t{215999}}) {
      const double start = static_cast<double>(tarnplayer::PictureTicks90k(rate) * picture) / 90000.0;
      const double length = static_cast<double>(tarnplayer::PictureTicks90k(rate)) / 90000.0;
      for (double t : {start, start + length * 0.5, start + length - 0.002}) {
        const DVD_HMSF_TIMECODE code = SecondsToTimecode(t, rate);
        EXPECT_EQ(tarnplayer::TimecodePictures(code, rate), picture) << t;
        EXPECT_NEAR(TimecodeSeconds(code, rate), start, 1e-9) << t;
      }
    }
  }
  EXPECT_EQ(PackTimecode(SecondsToTimecode(-3.0, kNtscTimecodeRate)), 0u);
  EXPECT_EQ(TimecodeRate(60), kNtscTimecodeRate);
  EXPECT_EQ(TimecodeRate(50), kPalTimecodeRate);
  EXPECT_EQ(TimecodeRate(0), kPalTimecodeRate);  // before the rate is known
}

TEST(Timecode, NavigatorClockCountsPictures) {
  // libdvdnav counts an NTSC frame as 3000 ticks of 90 kHz; a picture lasts 3003.
  EXPECT_EQ(tarnplayer::NavigatorToReal90k(53946 * 3000, kNtscTimecodeRate), 53946 * 3003);
  EXPECT_EQ(tarnplayer::RealToNavigator90k(53946 * 3003, kNtscTimecodeRate), 53946 * 3000);
  EXPECT_EQ(tarnplayer::NavigatorToReal90k(1800 * 90000, kPalTimecodeRate), 1800 * 90000);
  EXPECT_EQ(tarnplayer::RealToNavigator90k(1800 * 90000, kPalTimecodeRate), 1800 * 90000);
}

}  // namespace
}  // namespace tarn
