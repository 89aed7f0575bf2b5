// The deinterlacer's rebuilt lines with AVX2 (this file alone is compiled
// for it; the deinterlacer calls it only on CPUs that have it).
#include <immintrin.h>

#include "deinterlace_row.h"

namespace tarnplayer {
namespace {

// Thirty-two pixels, 16 widened pixels, and a comparison's lanes as a
// vector of all-ones or zero words.
struct Bytes {
  __m256i v;
};
struct Words {
  __m256i v;
};
struct Mask {
  __m256i v;
};

inline Bytes Min(Bytes a, Bytes b) { return {_mm256_min_epu8(a.v, b.v)}; }
inline Bytes Max(Bytes a, Bytes b) { return {_mm256_max_epu8(a.v, b.v)}; }
inline Bytes AddSat(Bytes a, Bytes b) { return {_mm256_adds_epu8(a.v, b.v)}; }
inline Bytes SubSat(Bytes a, Bytes b) { return {_mm256_subs_epu8(a.v, b.v)}; }
inline Bytes AbsDiff(Bytes a, Bytes b) { return {_mm256_or_si256(SubSat(a, b).v, SubSat(b, a).v)}; }
// The average rounds up; less (a ^ b) & 1 it rounds down.
inline Bytes FloorMean(Bytes a, Bytes b) {
  const __m256i odd = _mm256_and_si256(_mm256_xor_si256(a.v, b.v), _mm256_set1_epi8(1));
  return {_mm256_sub_epi8(_mm256_avg_epu8(a.v, b.v), odd)};
}
inline Bytes operator-(Bytes a, Bytes b) { return {_mm256_sub_epi8(a.v, b.v)}; }

inline Words operator+(Words a, Words b) { return {_mm256_add_epi16(a.v, b.v)}; }
inline Words operator-(Words a, int b) { return {_mm256_sub_epi16(a.v, _mm256_set1_epi16(static_cast<short>(b)))}; }
inline Words AbsDiff(Words a, Words b) { return {_mm256_abs_epi16(_mm256_sub_epi16(a.v, b.v))}; }
inline Words Half(Words a) { return {_mm256_srli_epi16(a.v, 1)}; }
inline Words Select(Mask mask, Words a, Words b) { return {_mm256_blendv_epi8(b.v, a.v, mask.v)}; }
// a + b in the lanes of `mask`, `old` in the others.
inline Words SumWhere(Mask mask, Words old, Words a, Words b) { return Select(mask, a + b, old); }
inline Mask LessWhere(Mask allowed, Words a, Words b) {
  return {_mm256_and_si256(allowed.v, _mm256_cmpgt_epi16(b.v, a.v))};
}
// Two groups of 16 into 32 bytes in order (the pack interleaves them by
// eight, the permutation sorts them back).
inline Bytes Narrow(Words low, Words high) {
  return {_mm256_permute4x64_epi64(_mm256_packus_epi16(low.v, high.v), 0xd8)};
}

struct Avx2Lanes {
  using Bytes = tarnplayer::Bytes;
  using Words = tarnplayer::Words;
  using Mask = tarnplayer::Mask;
  static constexpr int kBytes = 32;
  static Mask All() { return {_mm256_set1_epi16(-1)}; }
  static Bytes LoadBytes(const uint8_t* p) { return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))}; }
  static void StoreBytes(uint8_t* p, Bytes v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v.v); }
  static Words LoadWords(const int16_t* p) { return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))}; }
  static void StoreWords(int16_t* p, Words v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v.v); }
  // `inside` in lanes from..to-1, `outside` in the others.
  static Bytes Within(int from, int to, Bytes inside, Bytes outside) {
    const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                          21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    // All-ones in the lanes below n.
    auto below = [&lane](int n) {
      return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(std::clamp(n, 0, 32))), lane);
    };
    return {_mm256_blendv_epi8(outside.v, inside.v, _mm256_andnot_si256(below(from), below(to)))};
  }
  static Words Widen(const uint8_t* p) {
    return {_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))};
  }
};

}  // namespace

void RebuildRowAvx2(uint8_t* dst, FieldLine prev, FieldLine cur, FieldLine next, int width, bool fieldCheck) {
  if (!RebuildRowInBytes<Avx2Lanes>(dst, prev, cur, next, width, fieldCheck))
    RebuildRowScalar(dst, prev, cur, next, width, fieldCheck);
}

}  // namespace tarnplayer
