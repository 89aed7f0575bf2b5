/*
 * Derives the slider's geometry and mouse behaviour from its stored values. XOf maps a value to a
 * pixel column, the handle and pointer shapes are built at those columns, and HitTest finds the
 * shape holding a point. ButtonDown starts a drag and keeps the grab offset, MouseMove maps the
 * cursor back to a value through SetPart's limits, and ButtonUp ends it; dragging_ and part_ carry
 * the drag between these calls.
 */
#include "ui/movie_editor/movie_edit_slider.h"

#include <algorithm>

namespace tarn {
namespace {

// Whether the pixel at (x, y) lies inside the polygon: its centre is tested
// against the edges (even-odd rule), as a filled polygon region covers it.
template <size_t N>
bool Contains(const std::array<SliderPoint, N>& polygon, int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  bool inside = false;
  // j trails i, starting at the last vertex, so every edge, including the closing one, is tested
  // once.
  for (size_t i = 0, j = N - 1; i < N; j = i++) {
    const SliderPoint& a = polygon[i];
    const SliderPoint& b = polygon[j];
    // An edge spanning the row py toggles inside when it crosses that row right of px. The
    // spanning test keeps b.y - a.y nonzero.
    if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / static_cast<double>(b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

}  // namespace

double CMovieEditSlider::Value(int part) const {
  switch (part) {
    case kRangeLeft: return left_;
    case kRangeRight: return right_;
    default: return position_;
  }
}

int CMovieEditSlider::XOf(double value) const {
  const double span = maximum_ - minimum_;
  // A zero or inverted range puts every value at the track's start.
  if (span <= 0) return kMargin;
  // For example, width 230 gives W 200; with range 0..100, the value 25 maps to 200 * 25 / 100 +
  // 15 = 65.
  return static_cast<int>(TrackWidth() * (value - minimum_) / span + kMargin);
}

SliderTriangle CMovieEditSlider::LeftHandle() const {
  const int x = XOf(left_);
  const int bottom = kHandleTop + kHandleSize;
  // The apex sits at the mark's column, with the base reaching 15 pixels to its left at y 36.
  return {SliderPoint{x, kHandleTop}, SliderPoint{x - kHandleSize, bottom}, SliderPoint{x, bottom}};
}

SliderTriangle CMovieEditSlider::RightHandle() const {
  const int x = XOf(right_);
  const int bottom = kHandleTop + kHandleSize;
  return {SliderPoint{x, kHandleTop}, SliderPoint{x + kHandleSize, bottom}, SliderPoint{x, bottom}};
}

SliderPentagon CMovieEditSlider::Pointer() const {
  const int x = XOf(position_);
  return {SliderPoint{x, 15}, SliderPoint{x - 7, 11}, SliderPoint{x - 7, 1}, SliderPoint{x + 7, 1},
          SliderPoint{x + 7, 11}};
}

int CMovieEditSlider::HitTest(int x, int y) const {
  // The order decides overlaps: a point inside both handles picks the left one.
  if (Contains(LeftHandle(), x, y)) return kRangeLeft;
  if (Contains(RightHandle(), x, y)) return kRangeRight;
  if (Contains(Pointer(), x, y)) return kRangePosition;
  return kRangeNone;
}

void CMovieEditSlider::Select(int part) {
  if (part == kRangeLeft || part == kRangeRight || part == kRangePosition) selected_ = part;
}

int CMovieEditSlider::ButtonDown(int x, int y) {
  // A second press during a drag keeps the current drag.
  if (dragging_) return part_;
  const int part = HitTest(x, y);
  if (part == kRangeNone) return kRangeNone;
  dragging_ = true;
  part_ = part;
  Select(part);
  if (part == kRangePosition) {
    // Keeping the offset between the press and the shape stops the grabbed shape from jumping
    // under the cursor.
    grabX_ = x - XOf(position_);
    grabY_ = y - kTrackTop;
  } else {
    grabX_ = x - XOf(Value(part));
    grabY_ = y - kHandleTop;
    position_ = Value(part);
  }
  return part;
}

int CMovieEditSlider::SetPart(int part, double value) {
  int bits = 0;
  const double oldPosition = position_;
  if (part == kRangeLeft) {
    // The upper bound never falls below minimum_, so std::clamp gets a valid range even when
    // right_ lies under it. For example, min 0, right 50 and value 70 give 50.
    const double v = std::clamp(value, minimum_, std::max(minimum_, right_));
    if (v != left_) bits |= kRangeLeft;
    left_ = position_ = v;
  } else if (part == kRangeRight) {
    const double v = std::clamp(value, std::min(left_, maximum_), maximum_);
    if (v != right_) bits |= kRangeRight;
    right_ = position_ = v;
  } else if (part == kRangePosition) {
    position_ = std::clamp(value, minimum_, maximum_);
  } else {
    return 0;
  }
  // The position bit comes from comparing the old and new position, so a mark that drags the
  // pointer along also reports 4.
  if (position_ != oldPosition) bits |= kRangePosition;
  return bits;
}

int CMovieEditSlider::MouseMove(int x, int /*y*/) {
  if (!dragging_) return -1;
  const int w = TrackWidth();
  // This is the inverse of XOf less the grab offset. For example, W 200, range 0..100, grabX_ 3
  // and x 68 give (68 - 3 - 15) / 200 * 100 = 25.
  const double v = w > 0 ? minimum_ + static_cast<double>(x - grabX_ - kMargin) / w * (maximum_ - minimum_) : minimum_;
  return SetPart(part_, v);
}

int CMovieEditSlider::ButtonUp() {
  if (!dragging_) return kRangeNone;
  dragging_ = false;
  const int part = part_;
  // part_ goes back to kRangeLeft once the drag ends.
  part_ = kRangeLeft;
  return part;
}

}  // namespace tarn
