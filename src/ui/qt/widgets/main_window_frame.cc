/*
 * Holds the set-up and services the main windows share. The constructor signals the link, installs
 * a process-wide wait hook that runs Qt's events, and names and styles the window; the hook stays
 * until EndWaitHook clears it. The remaining members wrap Qt calls the window views forward to:
 * image buttons that report clicks through ButtonCommand, centred sizing, the screen-saver
 * blocker, the about box, help and web pages and the folder picker.
 */
#include "ui/qt/widgets/main_window_frame.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QScreen>
#include <QUrl>
#include <algorithm>

#include "app/log.h"
#include "platform/message_queue.h"
#include "platform/qt/screen_saver_inhibitor.h"
#include "ui/common/main_window_link.h"
#include "ui/qt/widgets/about_box.h"
#include "ui/qt/widgets/image_button.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

MainWindowFrame::MainWindowFrame(const MainWindowContext& context, const QString& objectName,
                                 const char* screenSaverReason, QWidget* parent)
    : QMainWindow(parent), context_(context), prompt_(this), screenSaverReason_(screenSaverReason) {
  // The link is optional; when present it is told the window is ready before the rest of the
  // set-up.
  if (context_.link) context_.link->SignalReady();
  // The window's waits (title seek, stop, catalogue) keep Qt's events going.
  platform::SetThreadWaitHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
  setObjectName(objectName);
  setWindowTitle(QStringLiteral("Tarn Orvane"));
  SetStyleClass(*this, kMainDialogClass);
}

MainWindowFrame::~MainWindowFrame() = default;

void MainWindowFrame::EndWaitHook() { platform::SetThreadWaitHook(nullptr); }

ImageButton* MainWindowFrame::Button(int id, const QString& tooltip, const QString& face) {
  auto* button = new ImageButton(id, centralWidget());
  button->SetFace(face);
  button->SetTip(tooltip);
  // Each button's click captures its own id, so one ButtonCommand serves all buttons.
  connect(button, &ImageButton::clicked, this, [this, id] { ButtonCommand(id); });
  return button;
}

void MainWindowFrame::ResizeCentred(int width, int height) {
  // Resized first, then clamped to the free area: 1200x1100 on a 1920x1040 area becomes 1200x1040
  // and is then centred. Without a primary screen the size is not clamped and the window is not
  // moved.
  resize(width, height);
  if (QScreen* screen = QApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    resize(std::min(this->width(), available.width()), std::min(this->height(), available.height()));
    move(available.center() - rect().center());
  }
}

void MainWindowFrame::keyPressEvent(QKeyEvent* event) {
  // Enter, Return and Esc are consumed here, so they never reach QMainWindow.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// Assigning replaces any blocker already held; reset ends it.
void MainWindowFrame::StartScreenSaverBlocker() { screenSaver_ = BlockScreenSaver("Tarn Orvane", screenSaverReason_); }
void MainWindowFrame::EndScreenSaverBlocker() { screenSaver_.reset(); }

void MainWindowFrame::ShowAboutBox() {
  // Shown modally; this call returns when the box is closed.
  AboutBox about(context_.programFolder, this);
  about.exec();
}

void MainWindowFrame::OpenHelpPage(const std::string& page) {
  // Only a failure to open a help page is logged; OpenWebAddress ignores its result.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Text(page))))
    Log(kLogError, "Cannot open the help page %s\n", page.c_str());
}

void MainWindowFrame::OpenWebAddress(const std::string& address) { QDesktopServices::openUrl(QUrl(Text(address))); }

std::string MainWindowFrame::PickFolderDialog(const std::string& title, const std::string& start) {
  // QFileDialog returns an empty string when the user cancels, so callers get an empty path then.
  return QFileDialog::getExistingDirectory(this, Text(title), Text(start)).toStdString();
}

}  // namespace tarn::qt
