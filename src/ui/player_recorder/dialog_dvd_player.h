#pragma once
// The player/recorder window's logic: it plays a disc in the video pane
// with the usual player controls, runs the fast-forward to the main movie,
// and records what plays from the current position to the title's end with
// the recorder thread. Toolkit-free: the widgets implement
// PlayerRecorderView and forward every input here; the playback core and
// the recorder are reached through IRipperPlayback and IRecorderDriver.
#include <functional>
#include <string>
#include <vector>

#include "jobs/timecode.h"
#include "platform/message_queue.h"
#include "platform/optical_drives.h"
#include "playback/dvd_mpc_callback.h"
#include "ui/common/video_pane_input.h"
#include "ui/player_recorder/player_recorder_view.h"
#include "ui/player_recorder/player_services.h"
#include "ui/ripper_services.h"

namespace tarn {

struct AppSettings;
class ProfileCatalogue;

inline constexpr const char* kPlayerRunning = "DVD Player is running, please close it first.";
inline constexpr const char* kFastForwardRefusal =
    "It is fast forwarding to main movie , so you could not start conversion now!";

// What the window binds to besides its view, playback and recorder.
struct PlayerRecorderParts {
  AppSettings* settings = nullptr;
  ProfileCatalogue* catalogue = nullptr;
  std::string programFolder;  // ends in "/"
  // The optical drives as the source menu lists them.
  std::function<std::vector<platform::OpticalDrive>()> listDrives;
  // The controller link: UM_APP_QUIT and UM_SWITCH_WINDOW (false without a
  // controller id).
  std::function<bool()> requestQuit;
  std::function<bool()> requestSwitch;
};

// The end of a recording's range: the title's total time, one second
// earlier when its frames byte is 0 (01:30:00 becomes 01:29:59).
DVD_HMSF_TIMECODE RecordingEnd(DVD_HMSF_TIMECODE total);

class CDialogDVDPlayer : public IDvdMpcCallback, public VideoPaneInput {
 public:
  CDialogDVDPlayer(PlayerRecorderView& view, IRipperPlayback& playback, IRecorderDriver& driver,
                   PlayerRecorderParts parts);
  ~CDialogDVDPlayer();
  CDialogDVDPlayer(const CDialogDVDPlayer&) = delete;
  CDialogDVDPlayer& operator=(const CDialogDVDPlayer&) = delete;

  // The window's queue: commands, the recorder thread's messages and the
  // core's graph events arrive here.
  const platform::MessageQueue& Queue() const { return queue_; }
  void SetWakeHook(std::function<void()> hook) { queue_.SetWakeHook(std::move(hook)); }
  intptr_t HandleMessage(const platform::Message& message);

  // Opening the window: "Stopped", the sound on.
  void Open();

  // Input from the view.
  void Command(int id);  // a button or menu command
  void PositionSliderMoved(int position);     // the user drags
  void PositionSliderReleased(int position);  // end of tracking
  void VolumeSliderMoved(int value);
  // The close box: false (after the refusal) while a disc is open.
  bool Close();
  // The end of the program from outside the window (a stop signal): the
  // playback stops, a recording as by the stop button (it keeps what it
  // recorded), and the window closes.
  void EndProgram();
  // A disc named from outside (the command line, a second start), opened
  // as if chosen from the source menu.
  void OpenSource(const std::string& disc);

  const std::string& SourcePath() const { return sourcePath_; }
  bool RootMenuRequested() const { return rootMenuFlag_; }
  bool CropPanelOpen() const { return cropOpen_; }
  // The last recording's range as the core's time codes.
  DVD_HMSF_TIMECODE RecordStart() const { return recordStart_; }
  DVD_HMSF_TIMECODE RecordEnd() const { return recordEnd_; }

  // VideoPaneInput
  void VideoPaneResized(int width, int height) override;
  void VideoKeyUp(int key) override;
  void VideoMouseMove(int x, int y) override;
  void VideoLeftButtonUp(int x, int y) override;
  void VideoRightButtonDown() override;

  // IDvdMpcCallback
  void OnTimeUpdate() override;
  void OnOperationInhibited() override;
  void OnContextMenu() override;
  void OnDomainChange(int32_t domain) override;
  void OnTitleChange(uint32_t title) override;
  void OnChapterStart(uint32_t chapter) override { chapter_ = chapter; }
  void OnRateChange(int32_t rate) override { rate_ = rate; }
  void OnButtonChange() override;

 private:
  bool Recording() const;
  bool FastForwarding() const { return playback_.SeekPending(); }
  bool OnCommand(int id);
  void SourceMenu();
  void OpenFromHardDisk();
  void OpenDriveCommand(int id);
  void OpenDisc(const std::string& folder);
  void PlayPause();
  void Stop();
  void StopProcedure();
  void ChapterStep(bool next);
  void Mute();
  void SoundOn();
  void SoundOff();
  void CropPanel();
  void CloseCropPanel();
  void Record();
  double EstimatedMB();
  void SwitchWindow();
  void OpenHomePage();
  void SeekToSlider(intptr_t position);
  void BatchDone();

  PlayerRecorderView& view_;
  IRipperPlayback& playback_;
  IRecorderDriver& driver_;
  PlayerRecorderParts parts_;
  platform::MessageQueue queue_;

  std::string sourcePath_;
  int32_t domain_ = 0;
  uint32_t chapter_ = 0;
  int32_t rate_ = 0;
  int rangeEnd_ = 0;       // the position slider's last range end
  int lastPosition_ = -1;  // and its last position
  bool rootMenuFlag_ = false;
  bool cropOpen_ = false;
  bool screenSaverBlocked_ = false;
  bool recordFailed_ = false;  // the recorder thread reported a failed recording
  DVD_HMSF_TIMECODE recordStart_{}, recordEnd_{};
};

}  // namespace tarn
