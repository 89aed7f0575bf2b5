// Picture and sound in step, and the length the user asked for. The
// "avsync" (PAL) and "avsync-ntsc" discs show one white picture and sound a
// 40 ms beep together once a second, in titles made of three separately
// encoded pieces whose time stamps restart; "avsync-film" does the same on
// a soft-telecined film title (23.976 pictures shown 3, 2, 3, 2 fields) in
// two pieces. A correct conversion keeps every beep on its flash across the
// joins and starts and ends where it was told to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "media_probe.h"
#include "test_paths.h"

namespace tarn::e2e {
namespace {

const std::string kDiscs = TARN_TEST_DISCS_DIR;
// MP4 Player H.264 320x240 at 29.97 fps with 48 kHz AAC.
constexpr int kProfile = 81;
constexpr double kPicture = 1001.0 / 30000.0;
// avsync-film flashes every 25 film pictures; each flash lies within a
// quarter of a frame of that even period (where the 3:2 cadence shows it).
// A flash shown from an odd field starts half a frame off the 29.97 grid,
// and the second piece's sound starts half a millisecond early.
constexpr double kFilmPeriod = 25 * 1001.0 / 24000.0;
constexpr double kFilmTolerance = kPicture / 2 + 0.002;

std::string Rip(const test::TempDir& home, const std::string& disc, const std::string& extra) {
  const CommandResult r = Cli(home, "rip " + kDiscs + disc + " --title 1 --yes --profile " + std::to_string(kProfile) +
                                        " --output-folder " + Quote(home / "out/") + " " + extra);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  return CompletedPath(r.out);
}

struct SyncCase {
  const char* name;
  const char* disc;
  std::string options;
  double period;     // seconds from one flash and beep to the next
  double first;      // the first flash in the output
  size_t count;      // flashes and beeps in the output
  double length;     // of the output
  double picture;    // the output's picture duration
  double tolerance;  // how far a beep may lie from its flash
};

// Converts the case's disc and range: every beep lies on its flash, and
// both come once per period from `first` on, across the joins where the
// pieces' time stamps restart.
void ExpectInStep(const SyncCase& c) {
  SCOPED_TRACE(c.name);
  test::TempDir home;
  const std::string file = Rip(home, c.disc, c.options);
  ASSERT_FALSE(file.empty());
  const std::vector<double> flashes = FlashTimes(file), beeps = BeepTimes(file);
  ASSERT_EQ(flashes.size(), c.count);
  ASSERT_EQ(beeps.size(), c.count);
  double worst = 0;
  for (size_t i = 0; i < c.count; ++i) {
    EXPECT_NEAR(beeps[i], flashes[i], c.tolerance) << "flash " << i;
    EXPECT_NEAR(flashes[i], c.first + c.period * static_cast<double>(i), c.picture + 1e-3) << "flash " << i;
    worst = std::max(worst, std::fabs(beeps[i] - flashes[i]));
  }
  ::testing::Test::RecordProperty(std::string("worst_ms ") + c.name, std::to_string(worst * 1000));
  EXPECT_NEAR(VideoLength(file), c.length, c.picture + 1e-3);
  EXPECT_NEAR(AudioLength(file), c.length, c.picture);
}

// avsync (PAL): 24 s, a flash and beep at every whole second, joins at 8
// and 16 s. avsync-ntsc: 96.096 s, every 1.001 s, joins at 32.032 and
// 64.064 s; NTSC time codes count 30 pictures to the second, so a join
// placed by them would land 32 ms early per join.
const SyncCase kWhole[] = {
    // At the disc's own rate every beep lands on its flash.
    {"pal at 25", "avsync", "--frame-rate 25", 1.0, 0.0, 24, 24.0, 0.04, 0.005},
    {"ntsc", "avsync-ntsc", "", 1.001, 0.0, 96, 96.096, kPicture, 0.005},
    // 25 pictures a second shown at 29.97: a flash can only start on the
    // output's picture grid, which lies up to half a picture from the beep.
    {"pal at 29.97", "avsync", "", 1.0, 0.0, 24, 24.0, kPicture, kPicture / 2 + 0.001},
    // avsync-film: 2 x 300 film pictures, 25.025 s (750 frames of 29.97),
    // joined at 12.5125 s. Pictures timed at 1/29.97 instead of by their
    // repeat flags would run 20 % short and drift off their beeps.
    {"film at 29.97", "avsync-film", "", kFilmPeriod, 0.0, 24, 25.025, kPicture, kFilmTolerance},
};

TEST(AvSync, EveryBeepLiesOnItsFlashOverTheWholeTitle) {
  for (const SyncCase& c : kWhole) ExpectInStep(c);
}

TEST(AvSync, ATrimmedRangeStartsAtItsPictureAndLastsItsLength) {
  const SyncCase cases[] = {
      // 2.5 s to 17.5 s crosses both joins, at 8 s and at 16 s.
      {"pal", "avsync", "--start 2.5 --end 17.5", 1.0, 0.5, 15, 15.0, kPicture, kPicture / 2 + 0.001},
      // 29.5 s to 69.5 s crosses both joins; the first flash in it is the
      // one at 30.03 s (30 x 1.001).
      {"ntsc", "avsync-ntsc", "--start 29.5 --end 69.5", 1.001, 0.53, 40, 40.0, kPicture, 0.005},
      // 2.5 s to 17.5 s crosses the join at 12.5125 s; the first flash in
      // it is the fourth, 75 film pictures in.
      {"film", "avsync-film", "--start 2.5 --end 17.5", kFilmPeriod, 3 * kFilmPeriod - 2.5, 14, 15.0, kPicture,
       kFilmTolerance},
  };
  for (const SyncCase& c : cases) ExpectInStep(c);
}

}  // namespace
}  // namespace tarn::e2e
