#pragma once
// The notifier: a frameless tool window with a text that slides in from
// the screen edge where the desktop's panel is, stays three seconds and
// slides out. The text turns to the hover colour under the mouse; a click
// posts UM_NOTIFIER_CLICKED to its owner's queue. Shown from the GUI thread
// only.
#include <QFrame>
#include <memory>

#include "platform/message_queue.h"
#include "ui/common/notifier_logic.h"

class QLabel;
class QTimer;

namespace tarn::qt {

class Notifier : public QFrame {
  Q_OBJECT

 public:
  explicit Notifier(platform::QueueId owner);
  ~Notifier() override;

  void ShowText(const QString& text);
  const NotifierMotion& Motion() const { return *motion_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Step();
  void SetHover(bool hover);

  platform::QueueId owner_;
  QLabel* text_;
  QTimer* timer_;
  std::unique_ptr<NotifierMotion> motion_;
};

}  // namespace tarn::qt
