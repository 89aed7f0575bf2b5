#include "deinterlacer.h"

#include <algorithm>
#include <atomic>

#include <emmintrin.h>

#include "deinterlace_row.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace tarnplayer {

// Built with AVX2 and AVX-512 in files of their own.
void RebuildRowAvx2(uint8_t* dst, FieldLine prev, FieldLine cur, FieldLine next, int width, bool fieldCheck);
void RebuildRowAvx512(uint8_t* dst, FieldLine prev, FieldLine cur, FieldLine next, int width, bool fieldCheck);

namespace {

// Eight pixels in one SSE2 register, which every x86-64 CPU has. Widened and
// narrowed with one instruction each: the compiler's generic conversion of an
// 8-byte vector adds shuffles to every load.
struct BaselineLanes {
  using V = Pixels8;
  static constexpr int kCount = 8;
  [[gnu::always_inline]] static inline V At(const uint8_t* p) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return reinterpret_cast<V>(_mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
  }
  [[gnu::always_inline]] static inline void Store(uint8_t* p, V v) {
    const __m128i words = reinterpret_cast<__m128i>(v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(words, words));
  }
};

// Appends one plane of `cur` to `data`, its second field rebuilt unless
// `keep`. Rows are appended rather than written into a resized buffer: a
// resize would first clear the whole picture only for the rows to overwrite
// it. A rebuilt row goes through `row`, which stays in the cache.
void AppendPlane(std::vector<uint8_t>& data, std::vector<uint8_t>& row, int width, int height,
                 const AVFrame* prev, const AVFrame* cur, const AVFrame* next, int plane, bool keep,
                 bool topFieldFirst) {
  const int rebuiltParity = topFieldFirst ? 1 : 0;
  row.resize(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    auto line = [&](const AVFrame* f) {
      const ptrdiff_t stride = f->linesize[plane];
      return FieldLine{f->data[plane] + y * stride, y ? -stride : stride, y + 1 < height ? stride : -stride};
    };
    const FieldLine c = line(cur);
    const uint8_t* out = c.at;
    if (!keep && (y & 1) == rebuiltParity) {
      RebuildFieldLine(row.data(), line(prev), c, line(next), width, y != 1 && y + 2 != height);
      out = row.data();
    }
    // The picture is written to memory that is mostly not in the cache:
    // ask for the next line's cache lines now, so that their stores do not
    // wait on them one after another.
    if (data.size() + 2 * static_cast<size_t>(width) <= data.capacity()) {
      const uint8_t* ahead = data.data() + data.size() + width;
      for (int x = 0; x < width; x += 64) __builtin_prefetch(ahead + x, 1);
    }
    data.insert(data.end(), out, out + width);
  }
}

using RowFunction = void (*)(uint8_t*, FieldLine, FieldLine, FieldLine, int, bool);

void RowBaseline(uint8_t* dst, FieldLine prev, FieldLine cur, FieldLine next, int width, bool fieldCheck) {
  RebuildRow<BaselineLanes>(dst, prev, cur, next, width, fieldCheck);
}

SimdLevel Supported() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw")) return SimdLevel::kAvx512;
  if (__builtin_cpu_supports("avx2")) return SimdLevel::kAvx2;
  return SimdLevel::kBaseline;
}

std::atomic<RowFunction> g_row{nullptr};

RowFunction RowFor(SimdLevel level) {
  switch (level) {
    case SimdLevel::kAvx512:
      return RebuildRowAvx512;
    case SimdLevel::kAvx2:
      return RebuildRowAvx2;
    case SimdLevel::kBaseline:
      break;
  }
  return RowBaseline;
}

}  // namespace

SimdLevel BestSimdLevel() {
  static const SimdLevel best = Supported();
  return best;
}

void UseSimdLevel(SimdLevel level) { g_row.store(RowFor(std::min(level, BestSimdLevel()))); }

void RebuildFieldLine(uint8_t* dst, FieldLine prev, FieldLine cur, FieldLine next, int width, bool fieldCheck) {
  RowFunction row = g_row.load(std::memory_order_relaxed);
  if (!row) {
    row = RowFor(BestSimdLevel());
    g_row.store(row, std::memory_order_relaxed);
  }
  row(dst, prev, cur, next, width, fieldCheck);
}

Deinterlacer::Deinterlacer() : prev_(av_frame_alloc()), cur_(av_frame_alloc()), next_(av_frame_alloc()) {}

Deinterlacer::~Deinterlacer() {
  av_frame_free(&prev_);
  av_frame_free(&cur_);
  av_frame_free(&next_);
}

void Deinterlacer::Reset() {
  av_frame_unref(prev_);
  av_frame_unref(cur_);
  av_frame_unref(next_);
}

bool Deinterlacer::HoldsOtherSize(const AVFrame* frame) const {
  return next_ && next_->data[0] && (next_->width != frame->width || next_->height != frame->height);
}

DeinterlaceResult Deinterlacer::Push(const AVFrame* frame, std::vector<uint8_t>& data, int& width,
                                     int& height) {
  if (!prev_ || !cur_ || !next_) return DeinterlaceResult::kRefused;
  AVFrame* incoming = av_frame_clone(frame);
  if (!incoming) return DeinterlaceResult::kRefused;
  av_frame_unref(prev_);
  av_frame_move_ref(prev_, cur_);
  av_frame_move_ref(cur_, next_);
  av_frame_move_ref(next_, incoming);
  av_frame_free(&incoming);
  // The first picture stands in for the one before it. Without memory for
  // that reference nothing is held, as the result says.
  if (!cur_->data[0] && av_frame_ref(cur_, next_) < 0) {
    Reset();
    return DeinterlaceResult::kRefused;
  }
  if (!prev_->data[0]) return DeinterlaceResult::kHeld;
  Complete(data, width, height);
  return DeinterlaceResult::kPicture;
}

bool Deinterlacer::Finish(std::vector<uint8_t>& data, int& width, int& height) {
  bool done = false;
  if (cur_ && cur_->data[0]) {
    // The last picture stands in for the one after it.
    AVFrame* last = av_frame_clone(next_);
    done = last && Push(last, data, width, height) == DeinterlaceResult::kPicture;
    av_frame_free(&last);
  }
  Reset();
  return done;
}

void Deinterlacer::Complete(std::vector<uint8_t>& data, int& width, int& height) {
  width = cur_->width;
  height = cur_->height;
  const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
  const size_t lumaSize = static_cast<size_t>(width) * height;
  const size_t chromaSize = static_cast<size_t>(chromaWidth) * chromaHeight;
  data.clear();
  data.reserve(lumaSize + 2 * chromaSize);
  // Progressive pictures pass as they are, and so does an interlaced one
  // next to a progressive picture that repeats a field (a film cadence).
  const bool keep = !cur_->interlaced_frame || (!prev_->interlaced_frame && prev_->repeat_pict) ||
                    (!next_->interlaced_frame && next_->repeat_pict) || width < 3 || height < 3;
  for (int i = 0; i < 3; ++i) {
    AppendPlane(data, row_, i ? chromaWidth : width, i ? chromaHeight : height, prev_, cur_, next_, i, keep,
                cur_->top_field_first != 0);
  }
}

}  // namespace tarnplayer
