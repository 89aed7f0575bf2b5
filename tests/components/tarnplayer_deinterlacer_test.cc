// The deinterlacer against libavfilter's yadif (send_frame, parity auto,
// interlaced pictures only), the filter the engine used before: the same
// pictures must come out, byte for byte, for every size, field order and mix
// of progressive, interlaced and field-repeating pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "deinterlacer.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

namespace tarnplayer {
namespace {

using Packed = std::vector<uint8_t>;

// How one input picture is flagged.
struct Flags {
  bool interlaced = true;
  bool topFieldFirst = true;
  int repeatPict = 0;
};

// A moving diagonal pattern with sharp edges (so the edge-directed search
// has something to choose) and per-picture noise (so the temporal bounds
// matter), with the two fields shifted against each other as in a camera
// picture of motion.
AVFrame* MakePicture(int width, int height, int index, const Flags& flags, std::mt19937& random) {
  AVFrame* f = av_frame_alloc();
  f->format = AV_PIX_FMT_YUV420P;
  f->width = width;
  f->height = height;
  EXPECT_EQ(av_frame_get_buffer(f, 0), 0);
  for (int plane = 0; plane < 3; ++plane) {
    const int w = plane ? (width + 1) / 2 : width, h = plane ? (height + 1) / 2 : height;
    for (int y = 0; y < h; ++y) {
      const int motion = index * 5 + (y & 1) * 3;
      for (int x = 0; x < w; ++x) {
        const int stripe = ((x + y + motion) / 7 + (x - 2 * y) / 11) & 1;
        const int value = (stripe ? 200 : 40) + static_cast<int>(random() % 41) - 20 + plane * 3;
        f->data[plane][y * f->linesize[plane] + x] = static_cast<uint8_t>(value);
      }
    }
  }
  f->interlaced_frame = flags.interlaced;
  f->top_field_first = flags.topFieldFirst;
  f->repeat_pict = flags.repeatPict;
  f->pts = index;
  return f;
}

Packed Pack(const AVFrame* f) {
  Packed out;
  for (int plane = 0; plane < 3; ++plane) {
    const int w = plane ? (f->width + 1) / 2 : f->width, h = plane ? (f->height + 1) / 2 : f->height;
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = f->data[plane] + y * f->linesize[plane];
      out.insert(out.end(), row, row + w);
    }
  }
  return out;
}

// libavfilter's yadif over the whole sequence, drained at the end.
std::vector<Packed> Reference(const std::vector<AVFrame*>& pictures) {
  std::vector<Packed> out;
  AVFilterGraph* graph = avfilter_graph_alloc();
  graph->nb_threads = 1;
  AVFilterContext *source = nullptr, *sink = nullptr, *yadif = nullptr;
  char args[128];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/90000:pixel_aspect=1/1",
                pictures[0]->width, pictures[0]->height, AV_PIX_FMT_YUV420P);
  EXPECT_GE(avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args, nullptr, graph), 0);
  EXPECT_GE(avfilter_graph_create_filter(&yadif, avfilter_get_by_name("yadif"), "yadif",
                                         "mode=send_frame:parity=auto:deint=interlaced", nullptr, graph),
            0);
  EXPECT_GE(avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph),
            0);
  EXPECT_GE(avfilter_link(source, 0, yadif, 0), 0);
  EXPECT_GE(avfilter_link(yadif, 0, sink, 0), 0);
  EXPECT_GE(avfilter_graph_config(graph, nullptr), 0);
  AVFrame* filtered = av_frame_alloc();
  auto receive = [&] {
    while (av_buffersink_get_frame(sink, filtered) >= 0) {
      out.push_back(Pack(filtered));
      av_frame_unref(filtered);
    }
  };
  for (AVFrame* f : pictures) {
    EXPECT_GE(av_buffersrc_add_frame_flags(source, f, AV_BUFFERSRC_FLAG_KEEP_REF), 0);
    receive();
  }
  EXPECT_GE(av_buffersrc_add_frame_flags(source, nullptr, 0), 0);
  receive();
  av_frame_free(&filtered);
  avfilter_graph_free(&graph);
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
  for (size_t i = 0; i < sequence.flags.size(); ++i)
    pictures.push_back(MakePicture(sequence.width, sequence.height, static_cast<int>(i), sequence.flags[i], random));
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
                      Sequence{"film_and_video", 96, 64, Mixed()}),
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
