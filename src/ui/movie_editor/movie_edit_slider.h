#pragma once
// The movie editor's range slider without a toolkit: a start mark, an end
// mark and a position pointer over a track, all values in tenths of a
// second. It knows its drawing geometry (the track, the blue selection, the
// two triangle handles and the pentagon pointer), which handle a point
// hits, how a mouse drag moves the values, and the keyboard's and a screen
// reader's moves of one handle. Every change is reported as the bit set
// of what changed (1 start mark, 2 end mark, 4 position); the widget turns
// those into its RANGE_CHANGING and RANGE_CHANGED signals.
#include <array>

namespace tarn {

enum RangePart : int { kRangeNone = 0, kRangeLeft = 1, kRangeRight = 2, kRangePosition = 4 };

struct SliderPoint {
  int x = 0;
  int y = 0;
  bool operator==(const SliderPoint&) const = default;
};

using SliderTriangle = std::array<SliderPoint, 3>;
using SliderPentagon = std::array<SliderPoint, 5>;

class CMovieEditSlider {
 public:
  static constexpr int kHeight = 32;   // the control keeps this height
  static constexpr int kMargin = 15;   // track inset at both ends
  static constexpr int kTrackTop = 15;
  static constexpr int kTrackHeight = 6;
  static constexpr int kHandleTop = 21;
  static constexpr int kHandleSize = 15;

  // Values. The marks and position are stored as given; a drag, a key or a
  // screen reader keeps them in order.
  void SetRange(double minimum, double maximum) { minimum_ = minimum, maximum_ = maximum; }
  void SetLeft(double v) { left_ = v; }
  void SetRight(double v) { right_ = v; }
  void SetPosition(double v) { position_ = v; }
  double Minimum() const { return minimum_; }
  double Maximum() const { return maximum_; }
  double Left() const { return left_; }
  double Right() const { return right_; }
  double Position() const { return position_; }
  // The value of one part (kRangeLeft, kRangeRight or kRangePosition).
  double Value(int part) const;

  // Geometry for a client area `width` pixels wide: the track is W = width
  // - 30 pixels from x 15; a value maps to W * (v - min) / (max - min) + 15,
  // truncated.
  void SetClientWidth(int width) { width_ = width; }
  int TrackWidth() const { return width_ - 2 * kMargin; }
  int XOf(double value) const;
  SliderTriangle LeftHandle() const;
  SliderTriangle RightHandle() const;
  SliderPentagon Pointer() const;
  // The part whose handle holds the point, tested left handle, right
  // handle, pointer; kRangeNone when none does.
  int HitTest(int x, int y) const;

  // Mouse drag. ButtonDown returns the part grabbed (0 when none; a grab
  // moves the position to the grabbed mark); MouseMove returns the bits of
  // what moved (also 0) or -1 when no drag runs; ButtonUp returns the part
  // that was dragged, or 0 when no drag ran.
  int ButtonDown(int x, int y);
  int MouseMove(int x, int y);
  int ButtonUp();
  bool Dragging() const { return dragging_; }
  // The part being dragged (1 after a drag ends), and whether a handle is
  // drawn pressed (dark grey) now.
  int DraggedPart() const { return part_; }
  bool Pressed(int part) const { return dragging_ && part_ == part; }

  // The part the keyboard and a screen reader move: the last one grabbed,
  // the start mark at first.
  int SelectedPart() const { return selected_; }
  void Select(int part);
  // Sets one part to `value` under the drag's limits (the start mark within
  // minimum .. end mark, the end mark within start mark .. maximum, the
  // position within minimum .. maximum; the position follows a moved mark).
  // Returns the bits of what changed.
  int SetPart(int part, double value);
  // The selected part moved by `delta` (tenths of a second).
  int Step(double delta) { return SetPart(selected_, Value(selected_) + delta); }

 private:
  double minimum_ = 0, maximum_ = 1, left_ = 0, right_ = 1, position_ = 0;
  int width_ = 2 * kMargin + 1;
  bool dragging_ = false;
  int part_ = kRangeLeft;
  int selected_ = kRangeLeft;
  int grabX_ = 0, grabY_ = 0;
};

}  // namespace tarn
