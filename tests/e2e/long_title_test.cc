// Every picture of a long NTSC title, at the real time the user asked for.
// The long-ntsc disc holds one 21-minute title of 37800 pictures at
// 30000/1001 per second over two VOB files; its time codes count 30 pictures
// to the second-digit, so they read 21:00 for 1261.26 s of pictures. Each
// picture shows its own number in 16 blocks, which the test reads back from
// the output.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "media_probe.h"
#include "test_paths.h"

namespace tarn::e2e {
namespace {

const std::string kDisc = std::string(TARN_TEST_DISCS_DIR) + "long-ntsc";
// MP4 Player H.264 320x240 at 29.97 fps with 48 kHz AAC.
constexpr int kProfile = 81;
constexpr double kPicture = 1001.0 / 30000.0;

// How many pictures the disc's video objects hold, as ffprobe counts them.
int64_t DiscPictures() {
  const std::string vts = kDisc + "/VIDEO_TS/";
  const CommandResult r = Run("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                              "stream=nb_read_frames -of csv=p=0 " +
                              Quote("concat:" + vts + "VTS_01_1.VOB|" + vts + "VTS_01_2.VOB"));
  return std::atoll(r.out.c_str());
}

// The numbers the pictures of `file` show: `count` pictures from `from`
// seconds on, or the last ones when `from` is negative (that far before the
// end). A block reads as 1 when its centre is bright.
std::vector<int64_t> PictureNumbers(const std::string& file, double from, int count) {
  const auto video = ProbeStream(file, "v:0");
  const int width = static_cast<int>(Number(video, "width")), height = static_cast<int>(Number(video, "height"));
  if (width <= 0 || height <= 0) return {};
  test::TempDir io;
  const std::string raw = io / "pictures.raw";
  const std::string seek = from < 0 ? "-sseof " + std::to_string(from) : "-ss " + std::to_string(from);
  Run("ffmpeg -v error " + seek + " -i " + Quote(file) + " -frames:v " + std::to_string(count) +
      " -f rawvideo -pix_fmt gray -y " + Quote(raw));
  const std::string bytes = test::ReadFile(raw);
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<int64_t> numbers;
  for (size_t at = 0; at + size <= bytes.size(); at += size) {
    int64_t n = 0;
    for (int k = 0; k < 16; ++k) {
      // Block centres in the 352x240 source, as shares of the picture.
      const int x = static_cast<int>((k % 8 + 0.5) / 8 * width);
      const int y = static_cast<int>((k < 8 ? 172.0 : 216.0) / 240.0 * height);
      if (static_cast<uint8_t>(bytes[at + static_cast<size_t>(y) * width + x]) > 128) n |= int64_t{1} << k;
    }
    numbers.push_back(n);
  }
  return numbers;
}

double ListedSeconds(const test::TempDir& home) {
  const CommandResult r = Cli(home, "list " + Quote(kDisc) + " --json");
  EXPECT_EQ(r.status, 0) << r.err;
  std::smatch m;
  const std::regex seconds("\"seconds\":([0-9.]+)");
  return std::regex_search(r.out, m, seconds) ? std::atof(m[1].str().c_str()) : 0.0;
}

std::string Rip(const test::TempDir& home, const std::string& extra) {
  const CommandResult r = Cli(home, "rip " + Quote(kDisc) + " --title 1 --yes --profile " + std::to_string(kProfile) +
                                        " --output-folder " + Quote(home / "out/") + " " + extra);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  return CompletedPath(r.out);
}

TEST(LongNtscTitle, ListsAndConvertsEveryPictureOfTheTitle) {
  test::TempDir home;
  const int64_t pictures = DiscPictures();
  ASSERT_EQ(pictures, 37800);
  const double length = static_cast<double>(pictures) * kPicture;  // 1261.26 s
  // The title list shows the real length, not the time codes' 21:00.
  EXPECT_NEAR(ListedSeconds(home), length, kPicture);

  const std::string file = Rip(home, "");
  ASSERT_FALSE(file.empty());
  EXPECT_NEAR(Number(ProbeStream(file, "v:0"), "duration"), length, kPicture);
  EXPECT_NEAR(Number(ProbeFormat(file), "duration"), length, kPicture);
  EXPECT_NEAR(AudioLength(file), length, kPicture);
  // The first and the last picture of the title are in it.
  const std::vector<int64_t> first = PictureNumbers(file, 0, 1), last = PictureNumbers(file, -1.0, 60);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(first.front(), 0);
  EXPECT_EQ(last.back(), pictures - 1);
}

TEST(LongNtscTitle, ATrimPastTwentyMinutesStartsAtThePictureOfItsTime) {
  // 20:10 and 20:15 of real time: the first picture that starts at or after
  // 1210 s is picture 36264 (1210.0088 s); the time codes would put 20:10 at
  // picture 36300, 1.2 s later.
  test::TempDir home;
  const std::string file = Rip(home, "--start 20:10 --end 20:15");
  ASSERT_FALSE(file.empty());
  const std::vector<int64_t> numbers = PictureNumbers(file, 0, 3);
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_EQ(numbers[0], static_cast<int64_t>(std::ceil(1210.0 / kPicture)));
  EXPECT_EQ(numbers[1], numbers[0] + 1);
  EXPECT_EQ(numbers[2], numbers[0] + 2);
  EXPECT_NEAR(Number(ProbeStream(file, "v:0"), "duration"), 5.0, kPicture);
}

}  // namespace
}  // namespace tarn::e2e
