// The engine's deinterlacer against libavfilter's yadif doing the same work
// (send_frame, parity auto, interlaced pictures only; the same output pixels,
// which the component tests check): 720x480 top-field-first pictures with
// moving edges and noise, one thread each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "deinterlacer.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

using namespace tarnplayer;

namespace {

constexpr int kWidth = 720, kHeight = 480, kPictures = 8;

std::vector<AVFrame*> Pictures() {
  std::mt19937 random(1);
  std::vector<AVFrame*> pictures;
  for (int i = 0; i < kPictures; ++i) {
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = kWidth;
    f->height = kHeight;
    av_frame_get_buffer(f, 0);
    for (int plane = 0; plane < 3; ++plane) {
      const int w = plane ? kWidth / 2 : kWidth, h = plane ? kHeight / 2 : kHeight;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          f->data[plane][y * f->linesize[plane] + x] =
              static_cast<uint8_t>((((x + y + i * 5 + (y & 1) * 3) / 7) & 1 ? 200 : 40) + random() % 41 - 20);
    }
    f->interlaced_frame = 1;
    f->top_field_first = 1;
    pictures.push_back(f);
  }
  return pictures;
}

// The argument is the vector width: 0 baseline (SSE2), 1 AVX2, 2 AVX-512.
void BM_Deinterlacer(benchmark::State& state) {
  const auto level = static_cast<SimdLevel>(state.range(0));
  if (level > BestSimdLevel()) {
    state.SkipWithError("this CPU lacks that vector width");
    return;
  }
  UseSimdLevel(level);
  std::vector<AVFrame*> pictures = Pictures();
  Deinterlacer deinterlacer;
  std::vector<uint8_t> data;
  int width = 0, height = 0;
  size_t i = 0;
  for (auto _ : state) {
    deinterlacer.Push(pictures[i++ % pictures.size()], data, width, height);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations());
  for (AVFrame*& f : pictures) av_frame_free(&f);
}

// yadif plus the copy into a packed picture that the engine needed after it.
void BM_LibavfilterYadif(benchmark::State& state) {
  std::vector<AVFrame*> pictures = Pictures();
  AVFilterGraph* graph = avfilter_graph_alloc();
  graph->nb_threads = 1;
  AVFilterContext *source = nullptr, *sink = nullptr;
  char args[128];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/90000:pixel_aspect=1/1", kWidth,
                kHeight, AV_PIX_FMT_YUV420P);
  avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args, nullptr, graph);
  avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph);
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  outputs->name = av_strdup("in");
  outputs->filter_ctx = source;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = sink;
  avfilter_graph_parse_ptr(graph, "yadif=mode=send_frame:parity=auto:deint=interlaced", &inputs, &outputs, nullptr);
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  if (avfilter_graph_config(graph, nullptr) < 0) {
    state.SkipWithError("yadif is not available");
    return;
  }
  AVFrame* filtered = av_frame_alloc();
  std::vector<uint8_t> data;
  size_t i = 0;
  for (auto _ : state) {
    if (av_buffersrc_add_frame_flags(source, pictures[i++ % pictures.size()], AV_BUFFERSRC_FLAG_KEEP_REF) < 0) {
      state.SkipWithError("yadif refused a picture");
      break;
    }
    while (av_buffersink_get_frame(sink, filtered) >= 0) {
      data.clear();
      for (int plane = 0; plane < 3; ++plane) {
        const int w = plane ? kWidth / 2 : kWidth, h = plane ? kHeight / 2 : kHeight;
        for (int y = 0; y < h; ++y) {
          const uint8_t* row = filtered->data[plane] + y * filtered->linesize[plane];
          data.insert(data.end(), row, row + w);
        }
      }
      av_frame_unref(filtered);
    }
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations());
  av_frame_free(&filtered);
  avfilter_graph_free(&graph);
  for (AVFrame*& f : pictures) av_frame_free(&f);
}

}  // namespace

BENCHMARK(BM_Deinterlacer)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_LibavfilterYadif);
BENCHMARK_MAIN();
