#pragma once
// The notifier's movement: it slides in from the screen edge where the
// desktop's panel is, stays, and slides out again. Show() while it stays
// restarts the stay; while it slides out it is put back fully in and the
// stay restarts. Advance() moves it on by the time passed; the view places
// the window where Position() says.
#include <string>

namespace tarn {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
};

enum class PanelEdge { kLeft, kTop, kRight, kBottom };

// The edge whose side of the screen the available area leaves out; bottom
// when no side differs.
PanelEdge FindPanelEdge(const ScreenRect& screen, const ScreenRect& available);

inline constexpr int kNotifierAppearMs = 500;
inline constexpr int kNotifierStayMs = 3000;
inline constexpr int kNotifierDisappearMs = 500;

class NotifierMotion {
 public:
  enum class State { kHidden, kAppearing, kShowing, kDisappearing };

  // `width` x `height` is the notifier's size.
  NotifierMotion(int width, int height) : width_(width), height_(height) {}

  void Show(const std::string& text, const ScreenRect& screen, const ScreenRect& available);
  // Moves on by `ms`; returns false once hidden.
  bool Advance(int ms);

  State CurrentState() const { return state_; }
  const std::string& Text() const { return text_; }
  // Top-left corner of the window.
  int X() const;
  int Y() const;
  // 0 fully out, 1 fully in.
  double Shown() const { return static_cast<double>(shownMs_) / kSlideMs; }

 private:
  int width_, height_;
  std::string text_;
  ScreenRect available_;
  PanelEdge edge_ = PanelEdge::kBottom;
  State state_ = State::kHidden;
  // How far in, as the milliseconds of the slide it has done (0..kSlideMs).
  static constexpr int kSlideMs = kNotifierAppearMs;
  int shownMs_ = 0;
  int stayedMs_ = 0;
};

}  // namespace tarn
