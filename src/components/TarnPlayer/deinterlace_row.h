// The arithmetic of one rebuilt field line, shared by the deinterlacer's
// builds for each vector width: deinterlacer.cc (the baseline),
// deinterlace_row_avx2.cc and deinterlace_row_avx512.cc, and only those.
// Everything here has internal linkage, so each file keeps the code it was
// compiled for.
#ifndef TARN_COMPONENTS_TARNPLAYER_DEINTERLACE_ROW_H
#define TARN_COMPONENTS_TARNPLAYER_DEINTERLACE_ROW_H

#include <algorithm>
#include <cstdint>

#include "deinterlacer.h"

// The vector types cross no function boundary that is not inlined within
// one file, so the warning about their calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarnplayer {
namespace {

// Pixels are widened to 16 bits: every sum and score below fits (at most
// three differences of 255).
using Pixels8 = int16_t __attribute__((vector_size(16)));
using Pixels16 = int16_t __attribute__((vector_size(32)));

// Loads and stores for one pixel, so that the formula serves the scalar
// edges as it serves the vector body.
struct ScalarLanes {
  using V = int;
  static constexpr int kCount = 1;
  static int At(const uint8_t* p) { return *p; }
  static void Store(uint8_t* p, int v) { *p = static_cast<uint8_t>(v); }
};

// Lane-wise choice, minimum, maximum and absolute difference. A lane type
// without the built-in operators (the AVX-512 one) brings overloads of its
// own, found by argument-dependent lookup.
template <class M, class V>
[[gnu::always_inline]] inline V Select(M mask, V a, V b) {
  return mask ? a : b;
}
template <class V>
[[gnu::always_inline]] inline V Min(V a, V b) {
  return a < b ? a : b;
}
template <class V>
[[gnu::always_inline]] inline V Max(V a, V b) {
  return a > b ? a : b;
}
template <class V>
[[gnu::always_inline]] inline V AbsDiff(V a, V b) {
  const V d = a - b;
  return d < 0 ? -d : d;
}

// The rebuilt pixel(s) at `x`. The temporal prediction is the mean of the
// missing line in the previous picture and in this one (the second field of
// both); it may move from there only as far as the field around it moves in
// time (and, with the field check, as far as the lines two away allow). The
// spatial prediction it is bounded by is the mean of the lines above and
// below, along whichever of five directions matches best when
// `edgeDirected` (not within three pixels of the picture's sides).
template <class L, class V = typename L::V>
[[gnu::always_inline]] inline void RebuildAt(uint8_t* dst, const FieldLine& p, const FieldLine& c,
                                              const FieldLine& n, ptrdiff_t x, bool edgeDirected,
                                              bool fieldCheck) {
  auto at = [x](const FieldLine& line, ptrdiff_t offset)
                __attribute__((always_inline)) { return L::At(line.at + offset + x); };
  const V above = at(c, c.up), below = at(c, c.down);
  const V prevHere = at(p, 0), curHere = at(c, 0);
  const V d = (prevHere + curHere) >> 1;
  const V change0 = AbsDiff(prevHere, curHere);
  const V change1 = (AbsDiff(at(p, p.up), above) + AbsDiff(at(p, p.down), below)) >> 1;
  const V change2 = (AbsDiff(at(n, n.up), above) + AbsDiff(at(n, n.down), below)) >> 1;
  V diff = Max(Max(change0 >> 1, change1), change2);
  V pred = (above + below) >> 1;
  if (edgeDirected) {
    auto up = [&](int dx) __attribute__((always_inline)) { return at(c, c.up + dx); };
    auto down = [&](int dx) __attribute__((always_inline)) { return at(c, c.down + dx); };
    V score = AbsDiff(up(-1), down(-1)) + AbsDiff(above, below) + AbsDiff(up(1), down(1)) - 1;
    // A direction counts only when it beats the one before it; the steeper
    // one of each side is tried only when the shallower one won.
    auto tryDirection = [&](int j, auto allowed) __attribute__((always_inline)) {
      const V s = AbsDiff(up(j - 1), down(-j - 1)) + AbsDiff(up(j), down(-j)) +
                  AbsDiff(up(j + 1), down(1 - j));
      const auto better = allowed & (s < score);
      score = Select(better, s, score);
      pred = Select(better, (up(j) + down(-j)) >> 1, pred);
      return better;
    };
    const auto all = score == score;
    tryDirection(-2, tryDirection(-1, all));
    tryDirection(2, tryDirection(1, all));
  }
  if (fieldCheck) {
    const V b = (at(p, 2 * p.up) + at(c, 2 * c.up)) >> 1;
    const V f = (at(p, 2 * p.down) + at(c, 2 * c.down)) >> 1;
    const V highest = Max(Max(d - below, d - above), Min(b - above, f - below));
    const V lowest = Min(Min(d - below, d - above), Max(b - above, f - below));
    diff = Max(Max(diff, lowest), -highest);
  }
  pred = Max(Min(pred, d + diff), d - diff);
  L::Store(dst + x, pred);
}

// One rebuilt line, with the vectors of L in the interior.
template <class L>
[[gnu::always_inline]] inline void RebuildRow(uint8_t* dst, FieldLine prev, FieldLine cur, FieldLine next,
                                             int width, bool fieldCheck) {
  constexpr int kCount = L::kCount;
  const int interiorEnd = width - 3;
  for (int x = 0; x < std::min(3, width); ++x)
    RebuildAt<ScalarLanes>(dst, prev, cur, next, x, false, fieldCheck);
  for (int x = std::max(3, interiorEnd); x < width; ++x)
    RebuildAt<ScalarLanes>(dst, prev, cur, next, x, false, fieldCheck);
  if (interiorEnd - 3 < kCount) {
    for (int x = 3; x < interiorEnd; ++x) RebuildAt<ScalarLanes>(dst, prev, cur, next, x, true, fieldCheck);
    return;
  }
  int x = 3;
  for (; x + kCount <= interiorEnd; x += kCount) RebuildAt<L>(dst, prev, cur, next, x, true, fieldCheck);
  // The last group overlaps the one before it; each pixel depends only on
  // the sources, so writing one twice gives the same value.
  if (x < interiorEnd) RebuildAt<L>(dst, prev, cur, next, interiorEnd - kCount, true, fieldCheck);
}

}  // namespace
}  // namespace tarnplayer

#endif  // TARN_COMPONENTS_TARNPLAYER_DEINTERLACE_ROW_H
