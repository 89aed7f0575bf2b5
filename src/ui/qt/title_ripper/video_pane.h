#pragma once
// The preview's video pane: the engine's video sink. The engine's video
// thread hands each picture here; it is scaled into the place LayoutVideo
// gave it and painted on the GUI thread. Keys, mouse moves and clicks and
// size changes go to the logic of the window it plays for, which hands
// them to the playback core, so a disc's menus answer the mouse and the
// keyboard. Without a disc the background picture pane it lies on shows
// through; while a disc is open it is black (the black pane over the
// picture).
#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "TarnPlayer.h"

struct SwsContext;

namespace tarn {
class VideoPaneInput;
}

namespace tarn::qt {

class VideoPane : public QWidget, public tarnplayer::IVideoSink {
  Q_OBJECT

 public:
  explicit VideoPane(QWidget* parent);
  ~VideoPane() override;
  void Bind(VideoPaneInput* logic) { logic_ = logic; }
  // The black pane over the background picture, while a disc is open.
  void SetBlack(bool black);

  // IVideoSink, on the engine's video thread.
  void Present(const tarnplayer::VideoPicture& picture) override;

  // Pictures shown so far and the time their scaling took (for measuring).
  int64_t PicturesPresented() const { return presented_.load(); }
  int64_t PresentNanoseconds() const { return presentNs_.load(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  VideoPaneInput* logic_ = nullptr;
  bool black_ = false;
  std::mutex mutex_;  // guards what the video thread writes
  QImage frame_;
  QRect frameRect_;
  bool repaintQueued_ = false;
  SwsContext* scaler_ = nullptr;  // the video thread's alone
  std::atomic<int64_t> presented_{0};
  std::atomic<int64_t> presentNs_{0};
};

}  // namespace tarn::qt
