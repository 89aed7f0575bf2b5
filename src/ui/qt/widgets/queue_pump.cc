/*
 * Connects the platform message queues to Qt's event loop. It provides a wake hook that queues a
 * pump call on the application object, and a single pass that drains both Qt's events and the
 * queues.
 */
#include "ui/qt/widgets/queue_pump.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/message_queue.h"

namespace tarn::qt {

std::function<void()> QtWakeHook() {
  return [] {
    // Before the application object exists, the wake is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [] { platform::PumpMessages(); }, Qt::QueuedConnection);
  };
}

void PumpGuiThread() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Qt's events are processed first, then the queue messages.
  platform::PumpMessages();
}

}  // namespace tarn::qt
