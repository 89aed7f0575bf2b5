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

// Sixteen pixels, 8 widened pixels, and a comparison's lanes as all-ones or
// zero words, in SSE2, which every x86-64 CPU has.
struct Bytes {
  __m128i v;
};
struct Words {
  __m128i v;
};
struct Mask {
  __m128i v;
};

inline Bytes Min(Bytes a, Bytes b) { return {_mm_min_epu8(a.v, b.v)}; }
inline Bytes Max(Bytes a, Bytes b) { return {_mm_max_epu8(a.v, b.v)}; }
inline Bytes AddSat(Bytes a, Bytes b) { return {_mm_adds_epu8(a.v, b.v)}; }
inline Bytes SubSat(Bytes a, Bytes b) { return {_mm_subs_epu8(a.v, b.v)}; }
inline Bytes AbsDiff(Bytes a, Bytes b) { return {_mm_or_si128(SubSat(a, b).v, SubSat(b, a).v)}; }
// The average rounds up; less (a ^ b) & 1 it rounds down.
inline Bytes FloorMean(Bytes a, Bytes b) {
  const __m128i odd = _mm_and_si128(_mm_xor_si128(a.v, b.v), _mm_set1_epi8(1));
  return {_mm_sub_epi8(_mm_avg_epu8(a.v, b.v), odd)};
}
inline Bytes operator-(Bytes a, Bytes b) { return {_mm_sub_epi8(a.v, b.v)}; }

inline Words operator+(Words a, Words b) { return {_mm_add_epi16(a.v, b.v)}; }
inline Words operator-(Words a, int b) { return {_mm_sub_epi16(a.v, _mm_set1_epi16(static_cast<short>(b)))}; }
inline Words AbsDiff(Words a, Words b) {
  return {_mm_max_epi16(_mm_sub_epi16(a.v, b.v), _mm_sub_epi16(b.v, a.v))};
}
inline Words Half(Words a) { return {_mm_srli_epi16(a.v, 1)}; }
inline __m128i Blend(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
inline Words Select(Mask mask, Words a, Words b) { return {Blend(mask.v, a.v, b.v)}; }
// a + b in the lanes of `mask`, `old` in the others.
inline Words SumWhere(Mask mask, Words old, Words a, Words b) { return Select(mask, a + b, old); }
inline Mask LessWhere(Mask allowed, Words a, Words b) { return {_mm_and_si128(allowed.v, _mm_cmpgt_epi16(b.v, a.v))}; }
inline Bytes Narrow(Words low, Words high) { return {_mm_packus_epi16(low.v, high.v)}; }

struct BaselineLanes {
  using Bytes = tarnplayer::Bytes;
  using Words = tarnplayer::Words;
  using Mask = tarnplayer::Mask;
  static constexpr int kBytes = 16;
  static Mask All() { return {_mm_set1_epi16(-1)}; }
  static Bytes LoadBytes(const uint8_t* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
  static void StoreBytes(uint8_t* p, Bytes v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v.v); }
  static Words LoadWords(const int16_t* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
  static void StoreWords(int16_t* p, Words v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v.v); }
  // `inside` in lanes from..to-1, `outside` in the others.
  static Bytes Within(int from, int to, Bytes inside, Bytes outside) {
    const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // All-ones in the lanes below n.
    auto below = [&lane](int n) {
      return _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(std::clamp(n, 0, 16))), lane);
    };
    return {Blend(_mm_andnot_si128(below(from), below(to)), inside.v, outside.v)};
  }
  static Words Widen(const uint8_t* p) {
    return {_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128())};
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
  if (!RebuildRowInBytes<BaselineLanes>(dst, prev, cur, next, width, fieldCheck))
    RebuildRowScalar(dst, prev, cur, next, width, fieldCheck);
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
