#pragma once
// The video pane a playing window shows the current playback core in, as
// both sides see it: the pane's size, which is the core's host window size
// (a new size re-fits the picture), and the keys and mouse over the pane,
// handed to the core so a disc's menus answer them. Nothing happens while no
// core exists.
#include <cstdint>

namespace tarn {

class CorePane {
 public:
  void Resized(int width, int height);
  void ClientSize(int32_t* width, int32_t* height) const;
  void KeyUp(int key) const;
  void MouseMove(int x, int y) const;
  void LeftButtonUp(int x, int y) const;
  void RightButtonDown() const;

 private:
  int width_ = 0, height_ = 0;  // as the view last reported it
};

}  // namespace tarn
