#pragma once
// What a video pane hands to the window logic it plays for: its size and
// the keys, mouse moves and clicks over it, which the logic passes to the
// playback core so a disc's menus answer them. The title ripper, the movie
// editor and the other playing windows implement it; the Qt video pane
// binds to it.
namespace tarn {

class VideoPaneInput {
 public:
  virtual void VideoPaneResized(int width, int height) = 0;
  virtual void VideoKeyUp(int key) = 0;
  virtual void VideoMouseMove(int x, int y) = 0;
  virtual void VideoLeftButtonUp(int x, int y) = 0;
  virtual void VideoRightButtonDown() = 0;

 protected:
  ~VideoPaneInput() = default;
};

}  // namespace tarn
