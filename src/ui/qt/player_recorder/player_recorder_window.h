#pragma once
// The player/recorder main window: the large video pane on its background
// picture, the transport buttons, the state and time texts, the position
// and volume sliders, the tools row and "Start now", assembled around the
// window's logic (CDialogDVDPlayer). The window implements the logic's
// view: it shows what the logic sets and forwards every input to it. It
// signals its init event early in its set-up, opens discs handed to it from
// outside (DiscOpenTarget) and asks the controller to end the program when
// it closes (which the logic refuses while a disc is open).
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "playback/main_movie_seek.h"
#include "ui/common/disc_open_target.h"
#include "ui/common/main_window_context.h"
#include "ui/player_recorder/player_recorder_view.h"
#include "ui/qt/widgets/message_box_prompt.h"

class QLabel;
class QSlider;

namespace tarn {
class CDialogDVDPlayer;
class CoreRipperPlayback;
class RecorderDriver;
class ScreenSaverBlocker;
}  // namespace tarn

namespace tarn::qt {

class CropPanelDialog;
class ImageButton;
class PicturePane;
class ProgressPresenter;
class VideoPane;

class PlayerRecorderWindow : public QMainWindow, public DiscOpenTarget, public PlayerRecorderView {
  Q_OBJECT

 public:
  explicit PlayerRecorderWindow(const MainWindowContext& context, QWidget* parent = nullptr);
  ~PlayerRecorderWindow() override;

  void OpenDisc(const std::string& disc) override;

  // UserPrompt
  int Ask(PromptIcon icon, std::string_view text, std::string_view caption, PromptButtons buttons) override;
  // PlayerRecorderView
  void SetStateText(const std::string& text) override;
  void SetTimeText(const std::string& text) override;
  void SetPositionRange(int end) override;
  void SetPosition(int position) override;
  void SetPlayButton(bool pauseFace) override;
  void SetSoundIcon(bool soundOn) override;
  void SetVolumeSlider(int position) override;
  int VolumeSlider() const override;
  void ShowBlackPane(bool shown) override;
  int ShowMenu(const std::vector<MenuItem>& items, MenuAnchor anchor) override;
  std::string PickFolder(const std::string& title, const std::string& start) override;
  void OpenProgress(const std::string& caption) override;
  void CloseProgress() override;
  bool ProgressOpen() const override;
  void SetProgress(int percent, const std::string& statusLine) override;
  void SetRemuxProgress(int percent) override;
  void OpenGeneralSettings() override;
  void OpenOutputSettings(bool beforeRecording) override;
  bool OpenCropPanel() override;
  void CloseCropPanel() override;
  void CropAspect(int width, int height) override;
  void BringToForeground() override;
  void OpenFolder(const std::string& folder) override;
  void CreateScreenSaverBlocker() override;
  void DeleteScreenSaverBlocker() override;
  void ShowAbout() override;
  void OpenHelp(const std::string& page) override;
  void OpenWebPage(const std::string& address) override;
  void EndWindow() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ImageButton* Button(int id, const QString& tooltip, const QString& face);

  MainWindowContext context_;
  MessageBoxPrompt prompt_;
  PicturePane* background_ = nullptr;
  VideoPane* pane_ = nullptr;
  QLabel* time_ = nullptr;
  QLabel* state_ = nullptr;
  QSlider* position_ = nullptr;
  QSlider* volume_ = nullptr;
  ImageButton* sourceButton_ = nullptr;
  ImageButton* playButton_ = nullptr;
  ImageButton* muteButton_ = nullptr;
  MainMovieSeek mainMovie_;
  QPointer<CropPanelDialog> cropPanel_;  // the open crop panel
  std::unique_ptr<ProgressPresenter> dialogs_;
  std::unique_ptr<CoreRipperPlayback> playback_;
  std::unique_ptr<RecorderDriver> driver_;
  std::unique_ptr<CDialogDVDPlayer> logic_;
  std::unique_ptr<ScreenSaverBlocker> screenSaver_;
  bool settingVolume_ = false;  // the logic moves the volume slider
  bool ending_ = false;         // closed by a switch, not by the user
};

}  // namespace tarn::qt
