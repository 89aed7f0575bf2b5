// The deinterlacer against libavfilter's yadif (send_frame, parity auto,
// interlaced pictures only), the filter the engine used before: the same
// pictures must come out, byte for byte, for every size, field order and mix
// of progressive, interlaced and field-repeating pictures.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "deinterlacer.h"
#include "yadif_reference.h"

namespace tarnplayer {
namespace {

using Packed = std::vector<uint8_t>;
using Flags = test::PictureFlags;

AVFrame* MakePicture(int width, int height, int index, const Flags& flags, std::mt19937& random) {
  AVFrame* f = test::MakeMovingPicture(width, height, index, flags, random);
  EXPECT_NE(f, nullptr);
  return f;
}

// A picture whose pixels reach both ends of the byte range: stripes of 0
// and 255 that move from picture to picture, with a quarter of the pixels
// anywhere in 0..255, so that sums and differences take every extreme and
// odd sums are common. Its planes start `shift` bytes past an aligned
// address, so that the rows meet the vector code at every phase.
AVFrame* MakeExtremePicture(int width, int height, int index, int shift, const Flags& flags,
                            std::mt19937& random) {
  AVFrame* f = av_frame_alloc();
  EXPECT_NE(f, nullptr);
  f->format = AV_PIX_FMT_YUV420P;
  f->width = width + 64;
  f->height = height;
  EXPECT_GE(av_frame_get_buffer(f, 64), 0);
  f->width = width;
  for (int plane = 0; plane < 3; ++plane) {
    f->data[plane] += shift;
    const int w = plane ? (width + 1) / 2 : width, h = plane ? (height + 1) / 2 : height;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool stripe = ((x + 2 * y + index * 3 + (y & 1)) / 3) & 1;
        const uint32_t r = random();
        f->data[plane][y * f->linesize[plane] + x] = static_cast<uint8_t>(r % 4 ? (stripe ? 255 : 0) : r >> 8);
      }
    }
  }
  f->interlaced_frame = flags.interlaced;
  f->top_field_first = flags.topFieldFirst;
  f->pts = index;
  return f;
}

Packed Pack(const AVFrame* f) {
  Packed out;
  test::PackPlanes(f, out);
  return out;
}

// libavfilter's yadif over the whole sequence, drained at the end.
std::vector<Packed> Reference(const std::vector<AVFrame*>& pictures) {
  std::vector<Packed> out;
  test::YadifReference yadif(pictures[0]->width, pictures[0]->height);
  EXPECT_TRUE(yadif.Ready());
  auto keep = [&out](const AVFrame* filtered) { out.push_back(Pack(filtered)); };
  for (AVFrame* f : pictures) EXPECT_TRUE(yadif.Push(f, keep));
  EXPECT_TRUE(yadif.Finish(keep));
  return out;
}

std::vector<Packed> Ours(const std::vector<AVFrame*>& pictures) {
  std::vector<Packed> out;
  Deinterlacer deinterlacer;
  Packed data;
  int width = 0, height = 0;
  for (AVFrame* f : pictures) {
    if (deinterlacer.Push(f, data, width, height) == DeinterlaceResult::kPicture) {
      EXPECT_EQ(width, f->width);
      EXPECT_EQ(height, f->height);
      out.push_back(data);
    }
  }
  if (deinterlacer.Finish(data, width, height)) out.push_back(data);
  EXPECT_FALSE(deinterlacer.Finish(data, width, height)) << "a second finish has nothing left";
  return out;
}

struct Sequence {
  const char* name;
  int width, height;
  std::vector<Flags> flags;
  // Extreme pictures (MakeExtremePicture) starting this many bytes past an
  // aligned address, or -1 for the moving pattern.
  int extremeShift = -1;
};

void PrintTo(const Sequence& sequence, std::ostream* os) { *os << sequence.name; }

std::vector<Flags> Repeat(int count, Flags flags) { return std::vector<Flags>(static_cast<size_t>(count), flags); }

const Flags kTff{true, true, 0};
const Flags kBff{true, false, 0};
const Flags kProgressive{false, true, 0};
const Flags kFilmRepeat{false, true, 1};

class DeinterlacerMatchesYadif : public ::testing::TestWithParam<Sequence> {};

TEST_P(DeinterlacerMatchesYadif, PictureForPicture) {
  const Sequence& sequence = GetParam();
  std::mt19937 random(7);
  std::vector<AVFrame*> pictures;
  for (size_t i = 0; i < sequence.flags.size(); ++i) {
    const int index = static_cast<int>(i);
    pictures.push_back(sequence.extremeShift < 0
                           ? MakePicture(sequence.width, sequence.height, index, sequence.flags[i], random)
                           : MakeExtremePicture(sequence.width, sequence.height, index, sequence.extremeShift,
                                                sequence.flags[i], random));
  }
  const std::vector<Packed> expected = Reference(pictures);
  // Every vector width this CPU can run gives the same pictures.
  for (SimdLevel level : {SimdLevel::kBaseline, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (level > BestSimdLevel()) continue;
    SCOPED_TRACE(level == SimdLevel::kAvx512 ? "AVX-512" : level == SimdLevel::kAvx2 ? "AVX2" : "baseline");
    UseSimdLevel(level);
    const std::vector<Packed> actual = Ours(pictures);
    ASSERT_EQ(actual.size(), pictures.size());
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      ASSERT_EQ(actual[i].size(), expected[i].size()) << "picture " << i;
      size_t firstDifference = 0;
      while (firstDifference < actual[i].size() && actual[i][firstDifference] == expected[i][firstDifference])
        ++firstDifference;
      EXPECT_EQ(firstDifference, actual[i].size()) << "picture " << i << " differs first at byte " << firstDifference;
    }
  }
  UseSimdLevel(BestSimdLevel());
  for (AVFrame*& f : pictures) av_frame_free(&f);
}

std::vector<Flags> Mixed() {
  // Film pictures with repeated fields around interlaced ones, both field
  // orders: the cases where yadif leaves a picture as it is.
  return {kTff, kFilmRepeat, kTff, kProgressive, kTff, kTff, kFilmRepeat, kProgressive, kBff, kBff, kFilmRepeat};
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DeinterlacerMatchesYadif,
    ::testing::Values(Sequence{"ntsc_tff", 720, 480, Repeat(4, kTff)}, Sequence{"pal_bff", 720, 576, Repeat(4, kBff)},
                      Sequence{"half_d1", 352, 480, Repeat(3, kTff)},
                      // Interiors shorter than, equal to and just over one vector.
                      Sequence{"narrow_scalar", 21, 9, Repeat(3, kTff)},
                      Sequence{"one_vector", 22, 10, Repeat(3, kBff)},
                      Sequence{"vector_and_overlap", 39, 11, Repeat(3, kTff)},
                      Sequence{"odd_chroma", 35, 7, Repeat(3, kBff)}, Sequence{"smallest", 3, 3, Repeat(3, kTff)},
                      Sequence{"single_picture", 64, 32, Repeat(1, kTff)},
                      Sequence{"film_and_video", 96, 64, Mixed()},
                      // Pixels at 0 and 255 at widths around the byte vectors
                      // (32 and 64 pixels inside the three at either side),
                      // around the 512-pixel pieces the lines are split into,
                      // and at every alignment of the rows that matters.
                      Sequence{"extreme_37", 37, 10, Repeat(3, kTff), 0},
                      Sequence{"extreme_38", 38, 10, Repeat(3, kBff), 1},
                      Sequence{"extreme_69", 69, 10, Repeat(3, kTff), 5},
                      Sequence{"extreme_70", 70, 12, Repeat(3, kBff), 0},
                      Sequence{"extreme_71", 71, 12, Repeat(3, kTff), 63},
                      Sequence{"extreme_133", 133, 12, Repeat(3, kTff), 17},
                      Sequence{"extreme_586", 586, 8, Repeat(3, kBff), 33},
                      Sequence{"extreme_1100", 1100, 12, Repeat(3, kTff), 3},
                      Sequence{"extreme_ntsc", 720, 480, Repeat(3, kTff), 0}),
    [](const ::testing::TestParamInfo<Sequence>& param) { return std::string(param.param.name); });

// A picture the decoder cannot fit (below 3x3) passes unchanged; Reset
// drops what is held so the next picture starts a new stream.
TEST(Deinterlacer, TinyPicturesPassAndResetStartsOver) {
  std::mt19937 random(3);
  AVFrame* tiny = MakePicture(2, 2, 0, kTff, random);
  Deinterlacer deinterlacer;
  Packed data;
  int width = 0, height = 0;
  EXPECT_EQ(deinterlacer.Push(tiny, data, width, height), DeinterlaceResult::kHeld);
  ASSERT_TRUE(deinterlacer.Finish(data, width, height));
  EXPECT_EQ(data, Pack(tiny));

  AVFrame* first = MakePicture(32, 16, 0, kTff, random);
  EXPECT_EQ(deinterlacer.Push(first, data, width, height), DeinterlaceResult::kHeld);
  deinterlacer.Reset();
  EXPECT_FALSE(deinterlacer.Finish(data, width, height));
  av_frame_free(&tiny);
  av_frame_free(&first);
}

}  // namespace
}  // namespace tarnplayer
