#pragma once
// What the two main windows (title ripper, player/recorder) share around
// their own controls: the start-up steps (the ready signal, Qt's events
// during the logic's waits, the object name and style class), the message
// boxes, the progress dialogs, the screen-saver blocker, the about box, the
// help and web pages, the folder picker, the image buttons whose clicks go
// to the logic as commands, Enter and Esc swallowed, and the size centred on
// the screen. MainWindowFrame holds the work; MainWindowBase<View> answers
// the calls the two window views have in common with it, so each window
// implements only what is its own.
#include <QMainWindow>
#include <memory>
#include <string>
#include <string_view>

#include "app/user_prompt.h"
#include "ui/common/disc_open_target.h"
#include "ui/common/main_window_context.h"
#include "ui/qt/widgets/message_box_prompt.h"
#include "ui/qt/widgets/progress_presenter.h"

namespace tarn {
class ScreenSaverBlocker;
}

namespace tarn::qt {

class ImageButton;

class MainWindowFrame : public QMainWindow, public DiscOpenTarget {
 protected:
  // Signals the window's link that the window is up, lets Qt's events run
  // during the logic's waits, and names the window `objectName`.
  // `screenSaverReason` is what the screen-saver blocker tells the desktop.
  MainWindowFrame(const MainWindowContext& context, const QString& objectName, const char* screenSaverReason,
                  QWidget* parent);
  ~MainWindowFrame() override;

  // Stops handing the logic's waits to Qt: the first step of taking a
  // window apart, before its logic goes.
  static void EndWaitHook();

  // An image button on the central widget whose click is the logic's
  // command `id`.
  ImageButton* Button(int id, const QString& tooltip, const QString& face);
  virtual void ButtonCommand(int id) = 0;

  // `width` x `height` (at most the screen's free area), centred on it.
  void ResizeCentred(int width, int height);

  // Enter and Esc never close or activate anything in a main window.
  void keyPressEvent(QKeyEvent* event) override;

  void StartScreenSaverBlocker();
  void EndScreenSaverBlocker();
  void ShowAboutBox();
  static void OpenHelpPage(const std::string& page);
  static void OpenWebAddress(const std::string& address);
  std::string PickFolderDialog(const std::string& title, const std::string& start);

  MainWindowContext context_;
  MessageBoxPrompt prompt_;
  std::unique_ptr<ProgressPresenter> dialogs_;  // made once the logic's queue is there
  std::unique_ptr<ScreenSaverBlocker> screenSaver_;
  bool ending_ = false;  // closed by a switch, not by the user

 private:
  const char* screenSaverReason_;
};

template <class View>
class MainWindowBase : public MainWindowFrame, public View {
 public:
  // UserPrompt
  int Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) override {
    return prompt_.Ask(icon, text, caption, buttons);
  }
  void OpenProgress(const std::string& caption) override { dialogs_->OpenProgress(caption); }
  void CloseProgress() override { dialogs_->CloseProgress(); }
  bool ProgressOpen() const override { return dialogs_->ProgressOpen(); }
  void SetProgress(int percent, const std::string& statusLine) override {
    dialogs_->SetProgress(percent, statusLine);
  }
  void SetRemuxProgress(int percent) override { dialogs_->SetRemuxProgress(percent); }
  void BringToForeground() override {
    showNormal();
    raise();
    activateWindow();
  }
  void CreateScreenSaverBlocker() override { StartScreenSaverBlocker(); }
  void DeleteScreenSaverBlocker() override { EndScreenSaverBlocker(); }
  void ShowAbout() override { ShowAboutBox(); }
  void OpenHelp(const std::string& page) override { OpenHelpPage(page); }
  void OpenWebPage(const std::string& address) override { OpenWebAddress(address); }
  std::string PickFolder(const std::string& title, const std::string& start) override {
    return PickFolderDialog(title, start);
  }
  // The window ends from the program (a switch), not from the user.
  void EndWindow() override {
    ending_ = true;
    close();
  }

 protected:
  using MainWindowFrame::MainWindowFrame;
};

}  // namespace tarn::qt
