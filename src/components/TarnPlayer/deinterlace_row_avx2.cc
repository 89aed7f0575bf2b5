// The deinterlacer's rebuilt lines with AVX2 (this file alone is compiled
// for it; the deinterlacer calls it only on CPUs that have it).
#include <immintrin.h>

#include "deinterlace_row.h"

namespace tarnplayer {
namespace {

// Sixteen pixels in one register, widened and narrowed in one instruction
// each (the compiler's generic conversion takes four).
struct Avx2Lanes {
  using V = Pixels16;
  static constexpr int kCount = 16;
  [[gnu::always_inline]] static inline V At(const uint8_t* p) {
    return reinterpret_cast<V>(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
  }
  [[gnu::always_inline]] static inline void Store(uint8_t* p, V v) {
    const __m256i wide = reinterpret_cast<__m256i>(v);
    const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), bytes);
  }
};

}  // namespace

void RebuildRowAvx2(uint8_t* dst, FieldLine prev, FieldLine cur, FieldLine next, int width, bool fieldCheck) {
  RebuildRow<Avx2Lanes>(dst, prev, cur, next, width, fieldCheck);
}

}  // namespace tarnplayer
