#pragma once
// What the widget tests share: one QApplication on the offscreen platform
// for the whole process, with the skin of the program folder, and a wait
// that keeps Qt's events and the thread's queues going.
#include <QApplication>

#include "platform/message_queue.h"
#include "ui/qt/widgets/skin.h"
#include "test_paths.h"

namespace tarn::test {

// Starts the application once. It is kept to the end of the process: Qt's
// input devices cannot outlive a QApplication destroyed among the static
// objects at exit.
inline void StartOffscreenApplication() {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "widget_test";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
  qt::SetSkinFolder(TARN_TEST_PROGRAM_DIR);
}

// Runs Qt's events and the thread's queues until `done` or `seconds`.
template <typename Done>
bool RunEventsUntil(Done done, int seconds = 30) {
  for (int i = 0; i < seconds * 100 && !done(); ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    platform::PumpingSleep(10);
  }
  return done();
}

}  // namespace tarn::test
