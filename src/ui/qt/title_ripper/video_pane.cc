/*
 * Converts the engine's YUV 4:2:0 pictures to RGB32 at the size and place each picture names, on
 * the video thread, and hands them to the GUI thread for painting. Present writes frame_,
 * frameRect_ and repaintQueued_ under mutex_, and paintEvent copies them out under the same lock,
 * so a picture is never read half-written. Keys, mouse moves, clicks and resizes go to the logic
 * only once Bind has given one.
 */
#include "ui/qt/title_ripper/video_pane.h"

#include <chrono>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "playback/host_window.h"
#include "ui/common/video_pane_input.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace tarn::qt {
namespace {

// Maps Qt keys to the pane's input codes; 0 means "not a menu key", which both key handlers use to
// pass the key on.
int VideoKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    default: return 0;
  }
}

}  // namespace

VideoPane::VideoPane(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

// sws_freeContext does nothing on null, so a pane that never presented is destroyed without
// trouble.
VideoPane::~VideoPane() { sws_freeContext(scaler_); }

void VideoPane::SetBlack(bool black) {
  black_ = black;
  // Leaving black drops the last picture, so it does not reappear the next time the pane turns
  // black before a new picture arrives.
  if (!black) {
    std::lock_guard<std::mutex> lock(mutex_);
    frame_ = QImage();
  }
  update();
}

// Scales the picture straight into its place at the pane's size: one pass
// of the scaler per picture, nothing at the source size is kept.
void VideoPane::Present(const tarnplayer::VideoPicture& p) {
  const auto started = std::chrono::steady_clock::now();
  const int w = p.destWidth, h = p.destHeight;
  // A zero or negative source or destination size drops the picture silently.
  if (w <= 0 || h <= 0 || p.width <= 0 || p.height <= 0) return;
  // The cached context is reused while both sizes stay the same and rebuilt when either changes,
  // for example on a resize from 640x360 to 800x450.
  scaler_ = sws_getCachedContext(scaler_, p.width, p.height, AV_PIX_FMT_YUV420P, w, h, AV_PIX_FMT_RGB32,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return;
  // A fresh image per picture means the one paintEvent copied is never overwritten while it is
  // painted.
  QImage image(w, h, QImage::Format_RGB32);
  uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
  int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
  // The scaler reads four plane pointers and pitches.
  const uint8_t* src[4] = {p.planes[0], p.planes[1], p.planes[2], nullptr};
  int srcStride[4] = {p.pitches[0], p.pitches[1], p.pitches[2], 0};
  sws_scale(scaler_, src, srcStride, 0, p.height, dst, dstStride);
  bool queue = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frame_ = std::move(image);
    frameRect_ = QRect(p.destX, p.destY, w, h);
    // Only the first picture since the last paint queues an update; later ones just replace
    // frame_, so the paint shows the newest.
    queue = !repaintQueued_;
    repaintQueued_ = true;
  }
  // update() must run on the GUI thread, so it is queued to the pane's own thread.
  if (queue) QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
  ++presented_;
  presentNs_ += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
}

void VideoPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QImage frame;
  QRect place;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frame = frame_;
    place = frameRect_;
    // Clearing the flag here lets the next Present queue another repaint.
    repaintQueued_ = false;
  }
  // Not black: nothing is painted, not even a picture already in frame_.
  if (!black_) return;  // the background picture pane below shows through
  painter.fillRect(rect(), Qt::black);
  if (!frame.isNull()) painter.drawImage(place.topLeft(), frame);
}

void VideoPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (logic_) logic_->VideoPaneResized(width(), height());
}

void VideoPane::keyPressEvent(QKeyEvent* event) {
  // The keys the disc's menus use act on release; the press must not move
  // the focus or reach the window (Enter and Esc never close it).
  if (VideoKeyOf(event->key()) != 0) event->accept();
  else QWidget::keyPressEvent(event);
}

void VideoPane::keyReleaseEvent(QKeyEvent* event) {
  const int key = VideoKeyOf(event->key());
  // Auto-repeats are ignored, so a held key acts once; without a bound logic the key goes on to
  // QWidget.
  if (key != 0 && logic_ && !event->isAutoRepeat()) {
    logic_->VideoKeyUp(key);
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

void VideoPane::mouseMoveEvent(QMouseEvent* event) {
  if (logic_) logic_->VideoMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void VideoPane::mousePressEvent(QMouseEvent* event) {
  // A click takes the focus so the menu keys reach this pane afterwards.
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::RightButton && logic_) logic_->VideoRightButtonDown();
}

void VideoPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && logic_)
    logic_->VideoLeftButtonUp(event->position().toPoint().x(), event->position().toPoint().y());
}

}  // namespace tarn::qt
