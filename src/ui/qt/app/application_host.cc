/*
 * Hosts the main windows on the GUI thread. StartMainWindow defers creation to the event loop with
 * a zero-delay timer. Each new window gets its own MainWindowLink using the Qt wake hook and is
 * appended to windows_. The last entry of windows_ counts as the current window, so questions,
 * problem dialogs, opened discs and raising all go to the newest window. Windows are held through
 * QPointer, so an entry whose window Qt has already deleted reads as null and the loops skip it.
 */
#include "ui/qt/app/application_host.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>

#include "app/log.h"
#include "platform/qt/desktop_services.h"
#include "ui/common/disc_open_target.h"
#include "ui/qt/app/runtime_problem_dialog.h"
#include "ui/qt/player_recorder/player_recorder_window.h"
#include "ui/qt/title_ripper/title_ripper_window.h"
#include "ui/qt/widgets/notifier.h"
#include "ui/qt/widgets/queue_pump.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {

ApplicationHost::ApplicationHost(MainWindowContext context) : context_(std::move(context)), prompt_(nullptr) {}

ApplicationHost::~ApplicationHost() { DestroyWindows(); }

// Each question builds a fresh prompt parented on the current window, which is null until the
// first window has been created.
int ApplicationHost::Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) {
  return MessageBoxPrompt(CurrentWindow()).Ask(icon, text, caption, buttons);
}

void ApplicationHost::Pump() { PumpGuiThread(); }

bool ApplicationHost::CanOpen(MainWindowKind) const { return true; }

// Windows left hidden are only scheduled for deletion here; their entries and links stay in
// windows_, and the QPointer turns null once Qt deletes the window.
void ApplicationHost::StartMainWindow(MainWindowKind kind) {
  // A window switched away from has closed itself; it goes now.
  for (Hosted& hosted : windows_)
    if (hosted.window && !hosted.window->isVisible()) hosted.window->deleteLater();
  // Creation waits until control is back in the event loop; with the host as the timer's context,
  // the call is dropped if the host is gone by then.
  QTimer::singleShot(0, this, [this, kind] { CreateWindow(kind); });
}

void ApplicationHost::CreateWindow(MainWindowKind kind) {
  Hosted hosted;
  hosted.link = std::make_unique<MainWindowLink>(kind);
  hosted.link->SetWakeHook(QtWakeHook());
  // The shared context is copied for each window, so settings, catalogue and folders are common
  // while each window gets its own link pointer.
  MainWindowContext context = context_;
  context.link = hosted.link.get();
  // Any kind other than kTitleRipper gets the player/recorder window.
  QMainWindow* window = kind == MainWindowKind::kTitleRipper
                           ? static_cast<QMainWindow*>(new TitleRipperWindow(context))
                           : static_cast<QMainWindow*>(new PlayerRecorderWindow(context));
  SetStyleClass(*window, kMainDialogClass);
  hosted.window = window;
  windows_.push_back(std::move(hosted));
  window->show();
}

platform::QueueId ApplicationHost::MainWindowQueue() const {
  // The newest window's link queue, or 0 while no window has been created yet.
  return windows_.empty() ? 0 : windows_.back().link->ThreadQueue();
}

void ApplicationHost::ShowRuntimeProblem(const RuntimeProblem& problem) {
  RuntimeProblemDialog dialog(problem, context_.programFolder, CurrentWindow());
  // exec runs a nested modal loop, so this returns only after the user has closed the dialog.
  dialog.exec();
}

void ApplicationHost::EndRun() { QCoreApplication::exit(0); }

void ApplicationHost::CreateNotifier(platform::QueueId owner) { notifier_ = std::make_unique<Notifier>(owner); }

void ApplicationHost::ShowNotifier(const std::string& text) {
  // Text sent before CreateNotifier has run is dropped.
  if (notifier_) notifier_->ShowText(QString::fromStdString(text));
}

void ApplicationHost::OpenWebPage(const std::string& address) {
  if (!OpenWebAddress(address)) Log(kLogError, "No browser opened %s\n", address.c_str());
}

QMainWindow* ApplicationHost::CurrentWindow() const {
  return windows_.empty() ? nullptr : windows_.back().window.data();
}

void ApplicationHost::OpenDisc(const std::string& disc) {
  // Only a current window that implements DiscOpenTarget receives the disc; otherwise nothing
  // happens.
  if (auto* target = dynamic_cast<DiscOpenTarget*>(CurrentWindow())) target->OpenDisc(disc);
}

void ApplicationHost::RaiseWindow() {
  QMainWindow* window = CurrentWindow();
  if (!window) return;
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

void ApplicationHost::CloseWindows() {
  for (Hosted& hosted : windows_)
    if (hosted.window && hosted.window->isVisible()) hosted.window->close();
}

void ApplicationHost::DestroyWindows() {
  // Deletes at once rather than with deleteLater; entries whose window Qt already deleted hold
  // null, and deleting null does nothing. Clearing then drops the links.
  for (Hosted& hosted : windows_) delete hosted.window.data();
  windows_.clear();
}

}  // namespace tarn::qt
