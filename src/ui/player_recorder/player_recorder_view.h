#pragma once
// What the player/recorder window's logic needs of its widgets: the state,
// time and title texts, the two sliders, the play/pause and mute buttons'
// faces, the black pane, popup menus, pickers, the progress dialog, the
// settings dialogs and the crop panel. The Qt window implements it; tests
// record the calls and answer for the user.
#include <string>
#include <vector>

#include "app/user_prompt.h"
#include "ui/title_ripper/title_ripper_view.h"

namespace tarn {

// Control ids of the window; the widgets carry them as object names.
enum PlayerRecorderControl : int {
  kPlayerAbout = 1004,
  kPlayerHelp = 1005,
  kPlayerHome = 1006,
  kPlayerSwitch = 1010,
  kPlayerStartNow = 1012,
  kPlayerTimeText = 1051,
  kPlayerPositionSlider = 1052,
  kPlayerStateText = 1053,
  kPlayerOpen = 1054,
  kPlayerPrevChapter = 1055,
  kPlayerPlayPause = 1056,
  kPlayerStop = 1057,
  kPlayerNextChapter = 1058,
  kPlayerDvdMenu = 1059,
  kPlayerCrop = 1060,
  kPlayerMute = 1061,
  kPlayerVolume = 1062,
  kPlayerVideoPane = 1064,
  kPlayerGeneralSettings = 1578,
  kPlayerOutputSettings = 1581,
  kPlayerBlackPane = 1606,
};

class PlayerRecorderView : public UserPrompt {
 public:
  // 1053: "Stopped", "Playing", "Paused", "Recording", "Fast Forward to
  // Main Title ..." or "-".
  virtual void SetStateText(const std::string& text) = 0;
  // 1051: the time, or the title and chapter after a title change.
  virtual void SetTimeText(const std::string& text) = 0;
  // 1052: the range end (seconds) and the position.
  virtual void SetPositionRange(int end) = 0;
  virtual void SetPosition(int position) = 0;
  // 1056: true shows the "Pause" face with "Pause Movie", false the "Play"
  // face with "Play Movie".
  virtual void SetPlayButton(bool pauseFace) = 0;
  // 1061: true the sound icon with "Mute", false the muted icon with "Play
  // sound".
  virtual void SetSoundIcon(bool soundOn) = 0;
  // 1062: the volume slider's position (its range is 0..100).
  virtual void SetVolumeSlider(int position) = 0;
  virtual int VolumeSlider() const = 0;
  // 1606: the black pane over the background picture.
  virtual void ShowBlackPane(bool shown) = 0;

  // Shows the menu at the anchor and returns the chosen command, 0 for none.
  virtual int ShowMenu(const std::vector<MenuItem>& items, MenuAnchor anchor) = 0;
  // A folder picker; the empty text when cancelled.
  virtual std::string PickFolder(const std::string& title, const std::string& start) = 0;

  virtual void OpenProgress(const std::string& caption) = 0;  // replaces an open one
  virtual void CloseProgress() = 0;
  virtual bool ProgressOpen() const = 0;
  virtual void SetProgress(int percent, const std::string& statusLine) = 0;
  virtual void SetRemuxProgress(int percent) = 0;

  // The general settings dialog, and the output settings dialog with its
  // before-recording flag; both modal.
  virtual void OpenGeneralSettings() = 0;
  virtual void OpenOutputSettings(bool beforeRecording) = 0;
  // The crop panel, modeless; false when it could not be opened. The panel
  // reports its closing with UM_CROP_SETTINGS_CLOSED to the window's queue.
  virtual bool OpenCropPanel() = 0;
  virtual void CloseCropPanel() = 0;  // the close request
  virtual void CropAspect(int width, int height) = 0;  // UM_CROP_ASPECT, forwarded

  virtual void BringToForeground() = 0;
  virtual void OpenFolder(const std::string& folder) = 0;
  virtual void CreateScreenSaverBlocker() = 0;
  virtual void DeleteScreenSaverBlocker() = 0;
  virtual void ShowAbout() = 0;
  virtual void OpenHelp(const std::string& page) = 0;
  virtual void OpenWebPage(const std::string& address) = 0;
  // The window ends (after a switch to the other main window).
  virtual void EndWindow() = 0;
};

}  // namespace tarn
