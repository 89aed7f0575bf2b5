// libavfilter's yadif (send_frame, parity auto, interlaced pictures only),
// the filter the engine's deinterlacer must match pixel for pixel, with the
// moving test pictures both are fed: shared by the deinterlacer's test and
// its benchmark.
#ifndef TARN_TESTS_SUPPORT_YADIF_REFERENCE_H
#define TARN_TESTS_SUPPORT_YADIF_REFERENCE_H

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

namespace tarnplayer::test {

// How one test picture is flagged.
struct PictureFlags {
  bool interlaced = true;
  bool topFieldFirst = true;
  int repeatPict = 0;
};

// An 8-bit 4:2:0 picture of a moving diagonal pattern with sharp edges (so
// the edge-directed search has something to choose) and per-picture noise
// (so the temporal bounds matter), its two fields shifted against each
// other as in a camera picture of motion. Null when it cannot be allocated.
inline AVFrame* MakeMovingPicture(int width, int height, int index, const PictureFlags& flags,
                                  std::mt19937& random) {
  AVFrame* f = av_frame_alloc();
  if (!f) return nullptr;
  f->format = AV_PIX_FMT_YUV420P;
  f->width = width;
  f->height = height;
  if (av_frame_get_buffer(f, 0) < 0) {
    av_frame_free(&f);
    return nullptr;
  }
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

// The picture's planes tightly packed (Y, U, V) into `out`, which is
// cleared first: the layout the engine's pictures have.
inline void PackPlanes(const AVFrame* f, std::vector<uint8_t>& out) {
  out.clear();
  for (int plane = 0; plane < 3; ++plane) {
    const int w = plane ? (f->width + 1) / 2 : f->width, h = plane ? (f->height + 1) / 2 : f->height;
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = f->data[plane] + y * f->linesize[plane];
      out.insert(out.end(), row, row + w);
    }
  }
}

// buffer -> yadif -> buffersink on one thread, for 4:2:0 pictures of one size.
class YadifReference {
 public:
  YadifReference(int width, int height) : graph_(avfilter_graph_alloc()), filtered_(av_frame_alloc()) {
    if (!graph_ || !filtered_) return;
    graph_->nb_threads = 1;
    char args[128];
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/90000:pixel_aspect=1/1", width,
                  height, AV_PIX_FMT_YUV420P);
    AVFilterContext* yadif = nullptr;
    ready_ = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", args, nullptr, graph_) >= 0 &&
             avfilter_graph_create_filter(&yadif, avfilter_get_by_name("yadif"), "yadif",
                                          "mode=send_frame:parity=auto:deint=interlaced", nullptr, graph_) >= 0 &&
             avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                          graph_) >= 0 &&
             avfilter_link(source_, 0, yadif, 0) >= 0 && avfilter_link(yadif, 0, sink_, 0) >= 0 &&
             avfilter_graph_config(graph_, nullptr) >= 0;
  }
  ~YadifReference() {
    av_frame_free(&filtered_);
    avfilter_graph_free(&graph_);
  }
  YadifReference(const YadifReference&) = delete;
  YadifReference& operator=(const YadifReference&) = delete;

  bool Ready() const { return ready_; }

  // Gives yadif `frame` (the caller keeps its reference) and hands every
  // picture it completes to `onPicture(const AVFrame*)`. False when yadif
  // refused the picture.
  template <class OnPicture>
  bool Push(AVFrame* frame, OnPicture&& onPicture) {
    if (!ready_ || av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) return false;
    Receive(onPicture);
    return true;
  }
  // Ends the stream, so yadif gives back the picture it holds.
  template <class OnPicture>
  bool Finish(OnPicture&& onPicture) {
    if (!ready_ || av_buffersrc_add_frame_flags(source_, nullptr, 0) < 0) return false;
    Receive(onPicture);
    return true;
  }

 private:
  template <class OnPicture>
  void Receive(OnPicture& onPicture) {
    while (av_buffersink_get_frame(sink_, filtered_) >= 0) {
      onPicture(static_cast<const AVFrame*>(filtered_));
      av_frame_unref(filtered_);
    }
  }

  AVFilterGraph* graph_;
  AVFrame* filtered_;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  bool ready_ = false;
};

}  // namespace tarnplayer::test

#endif  // TARN_TESTS_SUPPORT_YADIF_REFERENCE_H
