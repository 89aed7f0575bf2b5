// A cropped conversion keeps exactly the crop rectangle of the picture,
// scaled as the profile says. "feature" title 3 shows SMPTE bars: seven
// 52-pixel columns across the top two thirds of its 352x288 picture (grey,
// yellow, cyan, green, magenta, red, blue) over black and white stripes.
// The crop 56,0 248x192 keeps yellow to red of the bars only, so the
// output's left edge is yellow, its right edge red, and no grey, blue,
// black or white is left anywhere in it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "media_probe.h"
#include "test_paths.h"

namespace tarn::e2e {
namespace {

const std::string kDiscs = TARN_TEST_DISCS_DIR;

struct Rgb {
  int r, g, b;
};

// One decoded picture at `seconds` as RGB (width x height x 3 bytes).
std::string PictureAt(const std::string& file, double seconds, int width, int height) {
  const CommandResult r = Run("ffmpeg -v error -ss " + std::to_string(seconds) + " -i " + Quote(file) +
                              " -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.size(), static_cast<size_t>(width) * height * 3);
  return r.out;
}

Rgb At(const std::string& picture, int width, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return {static_cast<unsigned char>(picture[i]), static_cast<unsigned char>(picture[i + 1]),
          static_cast<unsigned char>(picture[i + 2])};
}

bool IsYellow(Rgb p) { return p.r > 140 && p.g > 140 && p.b < 70; }
bool IsRed(Rgb p) { return p.r > 140 && p.g < 70 && p.b < 70; }
// What the crop must have removed: the grey and blue bars, the stripes below.
bool IsCroppedAway(Rgb p) {
  const bool grey = std::abs(p.r - p.g) < 30 && std::abs(p.g - p.b) < 30;  // grey, black and white
  const bool blue = p.b > 140 && p.r < 70 && p.g < 70;
  return grey || blue;
}

struct CropCase {
  int profile;
  const char* aspect;                 // --aspect: keep the picture's aspect or zoom to the frame
  int width, height;                  // the output frame
  int pictureWidth, pictureHeight;    // the crop's picture in it, centred (black bars around it)
};

void PrintTo(const CropCase& c, std::ostream* os) { *os << "profile " << c.profile << " " << c.aspect; }

class CropConversion : public ::testing::TestWithParam<CropCase> {};

TEST_P(CropConversion, KeepsExactlyTheRectangleScaledAsTheProfileSays) {
  const CropCase& c = GetParam();
  test::TempDir home;
  const CommandResult r =
      Cli(home, "rip " + kDiscs + "feature --title 3 --end 8 --crop 56,0,248,192 --yes --profile " +
                    std::to_string(c.profile) + " --aspect " + c.aspect + " --output-folder " + Quote(home / "out/"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string file = CompletedPath(r.out);
  ASSERT_FALSE(file.empty()) << r.out;

  const auto video = ProbeStream(file, "v:0");
  ASSERT_FALSE(video.empty());
  EXPECT_EQ(Number(video, "width"), c.width);
  EXPECT_EQ(Number(video, "height"), c.height);

  const std::string picture = PictureAt(file, 4.0, c.width, c.height);
  ASSERT_FALSE(HasFailure());
  const int left = (c.width - c.pictureWidth) / 2, top = (c.height - c.pictureHeight) / 2;
  // Away from the scaler's soft edges (3 output pixels), every row of the
  // picture shows yellow at the left, red at the right and only the kept
  // bars between; the bars around it are black.
  int croppedAway = 0;
  for (int y = top + 3; y < top + c.pictureHeight - 3; ++y) {
    EXPECT_TRUE(IsYellow(At(picture, c.width, left + 3, y))) << "left edge at row " << y;
    EXPECT_TRUE(IsRed(At(picture, c.width, left + c.pictureWidth - 4, y))) << "right edge at row " << y;
    for (int x = left + 3; x < left + c.pictureWidth - 3; ++x)
      croppedAway += IsCroppedAway(At(picture, c.width, x, y)) ? 1 : 0;
    if (HasFailure()) break;
  }
  EXPECT_EQ(croppedAway, 0) << "pixels of the cropped-away bars and stripes";
  for (int y : {0, top - 2, c.height - 1}) {
    if (y < 0 || top == 0) continue;
    const Rgb p = At(picture, c.width, c.width / 2, y);
    EXPECT_LT(p.r + p.g + p.b, 60) << "the bar at row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, CropConversion,
    ::testing::Values(
        // "Original" size: the crop widened by the 4:3 display aspect of the
        // 352x288 picture (248 x 4/3 / (352/288) = 270), both sides up to a
        // multiple of 4.
        CropCase{0, "keep", 272, 192, 272, 192},
        // A fixed 320x240 frame: the 272x192 picture fitted in at its aspect
        // (320 x 225.9, up to 228) between two black bars...
        CropCase{61, "keep", 320, 240, 320, 228},
        // ...or stretched over the whole frame.
        CropCase{61, "zoom", 320, 240, 320, 240}),
    [](const ::testing::TestParamInfo<CropCase>& p) {
      return "Profile" + std::to_string(p.param.profile) + "_" + p.param.aspect;
    });

}  // namespace
}  // namespace tarn::e2e
