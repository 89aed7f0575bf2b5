#pragma once
// The player/recorder main window: the large video pane on its background
// picture, the transport buttons, the state and time texts, the position
// and volume sliders, the tools row and "Start now", assembled around the
// window's logic (CDialogDVDPlayer). The window implements the logic's
// view: it shows what the logic sets and forwards every input to it. It
// signals its init event early in its set-up, opens discs handed to it from
// outside (DiscOpenTarget) and asks the controller to end the program when
// it closes (which the logic refuses while a disc is open).
#include <QPointer>
#include <memory>

#include "playback/main_movie_seek.h"
#include "ui/player_recorder/player_recorder_view.h"
#include "ui/qt/widgets/main_window_frame.h"

class QLabel;
class QSlider;

namespace tarn {
class CDialogDVDPlayer;
class CoreRipperPlayback;
class RecorderDriver;
}  // namespace tarn

namespace tarn::qt {

class CropPanelDialog;
class ImageButton;
class PicturePane;
class VideoPane;

class PlayerRecorderWindow : public MainWindowBase<PlayerRecorderView> {
  Q_OBJECT

 public:
  explicit PlayerRecorderWindow(const MainWindowContext& context, QWidget* parent = nullptr);
  ~PlayerRecorderWindow() override;

  void OpenDisc(const std::string& disc) override;

  // PlayerRecorderView (the calls both main windows share are MainWindowBase's)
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
  void OpenGeneralSettings() override;
  void OpenOutputSettings(bool beforeRecording) override;
  bool OpenCropPanel() override;
  void CloseCropPanel() override;
  void CropAspect(int width, int height) override;
  void OpenFolder(const std::string& folder) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void ButtonCommand(int id) override;

 private:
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
  std::unique_ptr<CoreRipperPlayback> playback_;
  std::unique_ptr<RecorderDriver> driver_;
  std::unique_ptr<CDialogDVDPlayer> logic_;
  bool settingVolume_ = false;  // the logic moves the volume slider
};

}  // namespace tarn::qt
