// The deinterlacer's rebuilt lines with AVX-512 (this file alone is compiled
// for it; the deinterlacer calls it only on CPUs that have it).
#include <immintrin.h>

#include "deinterlace_row.h"

namespace tarnplayer {

void RebuildRowAvx2(uint8_t* dst, FieldLine prev, FieldLine cur, FieldLine next, int width, bool fieldCheck);

namespace {

// Sixty-four pixels, 32 widened pixels, and a comparison's lanes as an
// AVX-512 mask.
struct Bytes {
  __m512i v;
};
struct Words {
  __m512i v;
};
struct Mask {
  __mmask32 m;
};

inline Bytes Min(Bytes a, Bytes b) { return {_mm512_min_epu8(a.v, b.v)}; }
inline Bytes Max(Bytes a, Bytes b) { return {_mm512_max_epu8(a.v, b.v)}; }
inline Bytes AddSat(Bytes a, Bytes b) { return {_mm512_adds_epu8(a.v, b.v)}; }
inline Bytes SubSat(Bytes a, Bytes b) { return {_mm512_subs_epu8(a.v, b.v)}; }
inline Bytes AbsDiff(Bytes a, Bytes b) { return {_mm512_or_si512(SubSat(a, b).v, SubSat(b, a).v)}; }
// The average rounds up; less (a ^ b) & 1 it rounds down.
inline Bytes FloorMean(Bytes a, Bytes b) {
  const __m512i odd = _mm512_ternarylogic_epi32(a.v, b.v, _mm512_set1_epi8(1), 0x28);
  return {_mm512_sub_epi8(_mm512_avg_epu8(a.v, b.v), odd)};
}
inline Bytes operator-(Bytes a, Bytes b) { return {_mm512_sub_epi8(a.v, b.v)}; }

inline Words operator+(Words a, Words b) { return {_mm512_add_epi16(a.v, b.v)}; }
inline Words operator-(Words a, int b) { return {_mm512_sub_epi16(a.v, _mm512_set1_epi16(static_cast<short>(b)))}; }
inline Words AbsDiff(Words a, Words b) { return {_mm512_abs_epi16(_mm512_sub_epi16(a.v, b.v))}; }
inline Words Half(Words a) { return {_mm512_srli_epi16(a.v, 1)}; }
// a + b in the lanes of `mask`, `old` in the others.
inline Words SumWhere(Mask mask, Words old, Words a, Words b) {
  return {_mm512_mask_add_epi16(old.v, mask.m, a.v, b.v)};
}
inline Mask LessWhere(Mask allowed, Words a, Words b) { return {_mm512_mask_cmplt_epi16_mask(allowed.m, a.v, b.v)}; }
inline Words Select(Mask mask, Words a, Words b) { return {_mm512_mask_blend_epi16(mask.m, b.v, a.v)}; }
// Two groups of 32 into 64 bytes in order (the pack interleaves them by
// eight, the permutation sorts them back). The zero-masked form with every
// lane kept: the plain one reads an uninitialised register in this
// compiler's header.
inline Bytes Narrow(Words low, Words high) {
  const __m512i packed = _mm512_packus_epi16(low.v, high.v);
  return {_mm512_maskz_permutexvar_epi64(0xFF, _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), packed)};
}

struct Avx512Lanes {
  using Bytes = tarnplayer::Bytes;
  using Words = tarnplayer::Words;
  using Mask = tarnplayer::Mask;
  static constexpr int kBytes = 64;
  static Mask All() { return {~__mmask32{0}}; }
  static Bytes LoadBytes(const uint8_t* p) { return {_mm512_loadu_si512(p)}; }
  static void StoreBytes(uint8_t* p, Bytes v) { _mm512_storeu_si512(p, v.v); }
  static Words LoadWords(const int16_t* p) { return {_mm512_loadu_si512(p)}; }
  static void StoreWords(int16_t* p, Words v) { _mm512_storeu_si512(p, v.v); }
  // `inside` in lanes from..to-1, `outside` in the others.
  static Bytes Within(int from, int to, Bytes inside, Bytes outside) {
    const __mmask64 below = to >= 64 ? ~__mmask64{0} : (__mmask64{1} << to) - 1;
    const __mmask64 lanes = from <= 0 ? below : below & ~((__mmask64{1} << from) - 1);
    return {_mm512_mask_blend_epi8(lanes, outside.v, inside.v)};
  }
  static Words Widen(const uint8_t* p) {
    return {_mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)))};
  }
};

}  // namespace

void RebuildRowAvx512(uint8_t* dst, FieldLine prev, FieldLine cur, FieldLine next, int width, bool fieldCheck) {
  if (!RebuildRowInBytes<Avx512Lanes>(dst, prev, cur, next, width, fieldCheck))
    RebuildRowAvx2(dst, prev, cur, next, width, fieldCheck);
}

}  // namespace tarnplayer
