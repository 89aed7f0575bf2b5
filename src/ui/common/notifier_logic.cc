#include "ui/common/notifier_logic.h"

#include <algorithm>
#include <cmath>

namespace tarn {

PanelEdge FindPanelEdge(const ScreenRect& screen, const ScreenRect& available) {
  if (available.x > screen.x) return PanelEdge::kLeft;
  if (available.y > screen.y) return PanelEdge::kTop;
  if (available.Right() < screen.Right()) return PanelEdge::kRight;
  return PanelEdge::kBottom;
}

void NotifierMotion::Show(const std::string& text, const ScreenRect& screen, const ScreenRect& available) {
  text_ = text;
  available_ = available;
  edge_ = FindPanelEdge(screen, available);
  switch (state_) {
    case State::kHidden:
      shownMs_ = 0;
      state_ = State::kAppearing;
      break;
    case State::kAppearing:
      break;
    case State::kShowing:
    case State::kDisappearing:
      shownMs_ = kSlideMs;
      state_ = State::kShowing;
      stayedMs_ = 0;
      break;
  }
}

bool NotifierMotion::Advance(int ms) {
  switch (state_) {
    case State::kHidden:
      return false;
    case State::kAppearing:
      // Appearing and disappearing take the same time, so one scale serves.
      static_assert(kNotifierAppearMs == kNotifierDisappearMs);
      shownMs_ = std::min(kSlideMs, shownMs_ + ms);
      if (shownMs_ == kSlideMs) {
        state_ = State::kShowing;
        stayedMs_ = 0;
      }
      return true;
    case State::kShowing:
      stayedMs_ += ms;
      if (stayedMs_ >= kNotifierStayMs) state_ = State::kDisappearing;
      return true;
    case State::kDisappearing:
      shownMs_ = std::max(0, shownMs_ - ms);
      if (shownMs_ == 0) {
        state_ = State::kHidden;
        return false;
      }
      return true;
  }
  return false;
}

// Fully in, the window sits in the available area's corner at the panel's
// edge (the right end of a top or bottom panel, the bottom of a side one);
// fully out, just past that edge.
int NotifierMotion::X() const {
  const int in = edge_ == PanelEdge::kLeft ? available_.x : available_.Right() - width_;
  const int travel = static_cast<int>(std::lround((1.0 - Shown()) * width_));
  if (edge_ == PanelEdge::kLeft) return in - travel;
  if (edge_ == PanelEdge::kRight) return in + travel;
  return in;
}

int NotifierMotion::Y() const {
  const int in = edge_ == PanelEdge::kTop ? available_.y : available_.Bottom() - height_;
  const int travel = static_cast<int>(std::lround((1.0 - Shown()) * height_));
  if (edge_ == PanelEdge::kTop) return in - travel;
  if (edge_ == PanelEdge::kBottom) return in + travel;
  return in;
}

}  // namespace tarn
