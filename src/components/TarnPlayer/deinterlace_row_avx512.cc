// The deinterlacer's rebuilt lines with AVX-512 (this file alone is compiled
// for it; the deinterlacer calls it only on CPUs that have it).
#include <immintrin.h>

#include "deinterlace_row.h"

namespace tarnplayer {
namespace {

// Thirty-two 16-bit pixels. The compiler's generic vectors of this width
// turn the direction search into lane-by-lane code, so the lane type is
// spelled out in intrinsics, with comparisons as AVX-512 masks.
struct Wide {
  __m512i v;
};
struct Mask {
  __mmask32 m;
};

inline Wide operator+(Wide a, Wide b) { return {_mm512_add_epi16(a.v, b.v)}; }
inline Wide operator-(Wide a, Wide b) { return {_mm512_sub_epi16(a.v, b.v)}; }
inline Wide operator-(Wide a, int b) { return {_mm512_sub_epi16(a.v, _mm512_set1_epi16(static_cast<short>(b)))}; }
inline Wide operator-(Wide a) { return {_mm512_sub_epi16(_mm512_setzero_si512(), a.v)}; }
inline Wide operator>>(Wide a, int shift) { return {_mm512_srai_epi16(a.v, static_cast<unsigned>(shift))}; }
inline Mask operator<(Wide a, Wide b) { return {_mm512_cmplt_epi16_mask(a.v, b.v)}; }
inline Mask operator==(Wide a, Wide b) { return {_mm512_cmpeq_epi16_mask(a.v, b.v)}; }
inline Mask operator&(Mask a, Mask b) { return {static_cast<__mmask32>(a.m & b.m)}; }
inline Wide Select(Mask mask, Wide a, Wide b) { return {_mm512_mask_blend_epi16(mask.m, b.v, a.v)}; }
inline Wide Min(Wide a, Wide b) { return {_mm512_min_epi16(a.v, b.v)}; }
inline Wide Max(Wide a, Wide b) { return {_mm512_max_epi16(a.v, b.v)}; }
inline Wide AbsDiff(Wide a, Wide b) { return {_mm512_abs_epi16(_mm512_sub_epi16(a.v, b.v))}; }

struct Avx512Lanes {
  using V = Wide;
  static constexpr int kCount = 32;
  [[gnu::always_inline]] static inline V At(const uint8_t* p) {
    return {_mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)))};
  }
  [[gnu::always_inline]] static inline void Store(uint8_t* p, V v) {
    // The values are 0..255, so truncating each lane to a byte is exact.
    // (The masked form with every lane set: the plain one reads an
    // uninitialised register in this compiler's header.)
    const __m256i bytes = _mm512_mask_cvtepi16_epi8(_mm256_setzero_si256(), ~__mmask32{0}, v.v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), bytes);
  }
};

}  // namespace

void RebuildRowAvx512(uint8_t* dst, FieldLine prev, FieldLine cur, FieldLine next, int width, bool fieldCheck) {
  RebuildRow<Avx512Lanes>(dst, prev, cur, next, width, fieldCheck);
}

}  // namespace tarnplayer
