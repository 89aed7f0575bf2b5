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

// Loads and stores for one pixel: RebuildAt below is the formula one pixel
// at a time, for lines narrower than a vector and as the statement of what
// the vector code further down computes.
struct ScalarLanes {
  using V = int;
  static int At(const uint8_t* p) { return *p; }
  static void Store(uint8_t* p, int v) { *p = static_cast<uint8_t>(v); }
};

// Choice, minimum, maximum and absolute difference. The vector types bring
// overloads of their own, found by argument-dependent lookup.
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

// One rebuilt line, pixel by pixel.
inline void RebuildRowScalar(uint8_t* dst, const FieldLine& prev, const FieldLine& cur, const FieldLine& next,
                             int width, bool fieldCheck) {
  for (int x = 0; x < width; ++x)
    RebuildAt<ScalarLanes>(dst, prev, cur, next, x, x >= 3 && x < width - 3, fieldCheck);
}

// The lines in vectors (SSE2, AVX2, AVX-512). Most of the formula is exact
// in bytes, twice as many pixels per instruction as in 16 bits:
//  - a mean rounded down is the byte average (which rounds up) less one
//    where the sum is odd; the mean of two differences likewise;
//  - the field check's bounds only matter where they are positive (the
//    temporal bound they raise is never negative), and the positive part of
//    a difference is the saturating byte subtraction;
//  - the final clamp to d +- diff saturates harmlessly: the prediction is a
//    byte, so bounds beyond 0..255 never bind.
// Only the direction search needs 16 bits (its scores are sums of three
// differences). It reads the two lines around the rebuilt one from
// `Scratch`, where they are widened once per piece of a row: the fourteen
// taps of each group become plain loads instead of a widening each (one
// shuffle unit does all the widening, and it was the busiest).
//
// L brings the vector types (Bytes, Words, Mask with the operations the
// code below calls, found by argument-dependent lookup) and their loads and
// stores. Rows whose interior is shorter than one byte vector are left to
// the caller (RebuildRowInBytes returns false).
struct Scratch {
  // The pixels of one piece of a row and three on either side, from up to
  // two vectors before the piece (see RebuildRowInBytes).
  static constexpr int kPiece = 512, kSpan = kPiece + 4 * 64;
  alignas(64) int16_t above[kSpan];
  alignas(64) int16_t below[kSpan];
};

// The spatial prediction of the 16-bit group at `i` of the scratch piece:
// the direction search of RebuildAt.
template <class L>
[[gnu::always_inline]] inline typename L::Words SpatialAt(const Scratch& s, int i) {
  using Words = typename L::Words;
  using Mask = typename L::Mask;
  Words up[7], down[7];
  for (int k = 0; k < 7; ++k) {
    up[k] = L::LoadWords(s.above + i + k - 3);
    down[k] = L::LoadWords(s.below + i + k - 3);
  }
  auto score = [&](int j) __attribute__((always_inline)) {
    return AbsDiff(up[j + 2], down[2 - j]) + AbsDiff(up[j + 3], down[3 - j]) + AbsDiff(up[j + 4], down[4 - j]);
  };
  Words best = score(0) - 1;
  // The sum of the two pixels the prediction is the mean of, halved once at
  // the end.
  Words sum = up[3] + down[3];
  auto tryDirection = [&](int j, Mask allowed) __attribute__((always_inline)) {
    const Words candidate = score(j);
    const Mask better = LessWhere(allowed, candidate, best);
    best = Select(better, candidate, best);
    sum = SumWhere(better, sum, up[j + 3], down[3 - j]);
    return better;
  };
  tryDirection(-2, tryDirection(-1, L::All()));
  tryDirection(2, tryDirection(1, L::All()));
  return Half(sum);
}

// The rebuilt bytes at `x` given their spatial prediction: the temporal
// bounds of RebuildAt, in bytes.
template <class L>
[[gnu::always_inline]] inline typename L::Bytes BoundAt(typename L::Bytes spatial, const FieldLine& p,
                                                         const FieldLine& c, const FieldLine& n, ptrdiff_t x,
                                                         bool fieldCheck) {
  using Bytes = typename L::Bytes;
  auto at = [x](const FieldLine& line, ptrdiff_t offset)
                __attribute__((always_inline)) { return L::LoadBytes(line.at + offset + x); };
  const Bytes above = at(c, c.up), below = at(c, c.down);
  const Bytes prevHere = at(p, 0), curHere = at(c, 0);
  const Bytes d = FloorMean(prevHere, curHere);
  // |prevHere - curHere| >> 1 is how far their floor mean lies above the
  // smaller one.
  const Bytes change0 = d - Min(prevHere, curHere);
  const Bytes change1 = FloorMean(AbsDiff(at(p, p.up), above), AbsDiff(at(p, p.down), below));
  const Bytes change2 = FloorMean(AbsDiff(at(n, n.up), above), AbsDiff(at(n, n.down), below));
  Bytes diff = Max(Max(change0, change1), change2);
  if (fieldCheck) {
    const Bytes b = FloorMean(at(p, 2 * p.up), at(c, 2 * c.up));
    const Bytes f = FloorMean(at(p, 2 * p.down), at(c, 2 * c.down));
    // RebuildAt's `lowest` and `-highest`, each only where positive.
    const Bytes lowest = Min(SubSat(d, Max(above, below)), Max(SubSat(b, above), SubSat(f, below)));
    const Bytes negHighest = Min(SubSat(Min(above, below), d), Max(SubSat(above, b), SubSat(below, f)));
    diff = Max(diff, Max(lowest, negHighest));
  }
  return Max(Min(spatial, AddSat(d, diff)), SubSat(d, diff));
}

template <class L>
[[gnu::always_inline]] inline bool RebuildRowInBytes(uint8_t* dst, const FieldLine& prev, const FieldLine& cur,
                                                      const FieldLine& next, int width, bool fieldCheck) {
  constexpr int kBytes = L::kBytes, kWords = kBytes / 2;
  if (width - 6 < kBytes) return false;
  // The first pixel at or after x whose byte in the current picture starts
  // a vector-aligned block: most loads then stay within one cache line.
  auto alignUp = [&](int x) {
    return x + static_cast<int>(-reinterpret_cast<uintptr_t>(cur.at + x) & (kBytes - 1));
  };
  Scratch s;
  for (int x = 0; x < width;) {
    // The piece [start, end); a short last piece reaches back into the one
    // before it (rebuilding a pixel twice gives the same value).
    const int end = std::min(alignUp(x) + Scratch::kPiece, width);
    const int start = std::min(x, end - kBytes);
    // Scratch index 0 is pixel `origin`, chosen so that the aligned groups
    // below start aligned in the scratch too.
    const int origin = alignUp(start) - 2 * kBytes;
    const int first = std::max(start - 3, 0) - origin, last = std::min(end + 3, width) - origin;
    // A vector past the end moves back to end with it, so that nothing is
    // read beyond the row.
    for (int i = first; i < last; i += kWords) {
      const int q = std::min(i, last - kWords);
      L::StoreWords(s.above + q, L::Widen(cur.at + cur.up + origin + q));
      L::StoreWords(s.below + q, L::Widen(cur.at + cur.down + origin + q));
    }
    // Beyond the picture's sides the direction search reads zeros; the
    // pixels it does that for are the three at either side, which take the
    // plain mean below instead.
    if (first + origin == 0) {
      L::StoreWords(s.above + first - kWords, typename L::Words{});
      L::StoreWords(s.below + first - kWords, typename L::Words{});
    }
    if (last + origin == width) {
      L::StoreWords(s.above + last, typename L::Words{});
      L::StoreWords(s.below + last, typename L::Words{});
    }
    for (int g = start; g < end; g = alignUp(g + 1)) {
      const int gx = std::min(g, end - kBytes), i = gx - origin;
      auto spatial = Narrow(SpatialAt<L>(s, i), SpatialAt<L>(s, i + kWords));
      if (gx < 3 || gx + kBytes > width - 3) {
        const auto plain = FloorMean(L::LoadBytes(cur.at + cur.up + gx), L::LoadBytes(cur.at + cur.down + gx));
        spatial = L::Within(3 - gx, width - 3 - gx, spatial, plain);
      }
      L::StoreBytes(dst + gx, BoundAt<L>(spatial, prev, cur, next, gx, fieldCheck));
    }
    x = end;
  }
  return true;
}

}  // namespace
}  // namespace tarnplayer

#endif  // TARN_COMPONENTS_TARNPLAYER_DEINTERLACE_ROW_H
