#pragma once
// The controller's host on the GUI thread: it pumps Qt's events and our
// queues while the controller waits, creates the main windows in the event
// loop as their threads would, keeps each window's controller link, puts the
// start-up checks' dialogs up, hands discs to the window and raises it.
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "ui/app/controller.h"
#include "ui/common/main_window_context.h"
#include "ui/qt/widgets/message_box_prompt.h"

class QMainWindow;

namespace tarn::qt {

class Notifier;

class ApplicationHost : public QObject, public ControllerHost {
  Q_OBJECT

 public:
  explicit ApplicationHost(MainWindowContext context);
  ~ApplicationHost() override;

  int Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) override;
  void Pump() override;
  bool CanOpen(MainWindowKind kind) const override;
  void StartMainWindow(MainWindowKind kind) override;
  platform::QueueId MainWindowQueue() const override;
  void ShowRuntimeProblem(const RuntimeProblem& problem) override;
  void EndRun() override;
  void CreateNotifier(platform::QueueId owner) override;
  void ShowNotifier(const std::string& text) override;
  void OpenWebPage(const std::string& address) override;

  // The window shown now, or null.
  QMainWindow* CurrentWindow() const;
  // Opens `disc` in the current window (once it exists) as if chosen from
  // its source menu.
  void OpenDisc(const std::string& disc);
  // Restores, raises and activates the current window.
  void RaiseWindow();
  // Closes every main window, as the user would.
  void CloseWindows();
  // Deletes the windows (before the settings are saved at the end).
  void DestroyWindows();

 private:
  struct Hosted {
    std::unique_ptr<MainWindowLink> link;
    QPointer<QMainWindow> window;
  };
  void CreateWindow(MainWindowKind kind);

  MainWindowContext context_;
  MessageBoxPrompt prompt_;
  std::unique_ptr<Notifier> notifier_;
  std::vector<Hosted> windows_;
};

}  // namespace tarn::qt
