#pragma once
// The crop editor ("Video Crop"): the modal dialog in which the user trims
// the picture of one title ripper row. It opens the disc itself, seeks to
// the row's title, plays it in its pane with the four crop lines drawn over
// the picture, and lets the eight arrow buttons move the lines in 4-pixel
// steps; OK hands back the rectangle for the row. Toolkit-free: the Qt
// dialog implements CropEditorView and forwards every input here; the
// editor is its own host window (queue, pane size, video sink), owner and
// callback of the playback core it opens.
//
// Use: construct with the row's rectangle, the source folder and the
// 1-based title number; call Open() when the dialog is shown; on OK read
// Result().
#include <memory>
#include <string>

#include "platform/message_queue.h"
#include "platform/named_event.h"
#include "playback/crop_overlay.h"
#include "playback/dvd_mpc_callback.h"
#include "playback/host_window.h"
#include "playback/safe_search.h"
#include "ui/common/video_pane_input.h"
#include "ui/core_pane.h"
#include "ui/crop_editor/crop_dialog_views.h"

namespace tarn {

inline constexpr int kIdCropEditorPane = 1564;
inline constexpr int kIdCropEditorPlay = 1599;
inline constexpr int kIdCropEditorPosition = 1600;
inline constexpr int kIdCropEditorSlider = 1601;
inline constexpr const char* kCropSeekEventName = "Movie Input Size Setting DVD SafeSearch";
inline constexpr int kCropPlaybackDelayMs = 1000;  // timer 2

class CDialogEditInputsize : public IDvdMpcCallback,
                             public ICoreOwner,
                             public ISeekHost,
                             public IHostWindow,
                             public VideoPaneInput {
 public:
  CDialogEditInputsize(CropEditorView& view, const CropRect& rowCrop, std::string sourceFolder, int title,
                       tarnplayer::IVideoSink* sink = nullptr);
  ~CDialogEditInputsize();
  CDialogEditInputsize(const CDialogEditInputsize&) = delete;
  CDialogEditInputsize& operator=(const CDialogEditInputsize&) = delete;

  // The dialog's queue: the core's graph events, the title seek command
  // and the loading dialog's messages arrive here.
  const platform::MessageQueue& Queue() const { return queue_; }
  void SetWakeHook(std::function<void()> hook) { queue_.SetWakeHook(std::move(hook)); }

  // Opening: the seek event, the controls, timer 2.
  void Open();
  // Timer 2: the disc opens in the pane and the title seek is posted.
  void TimerFired();

  // Input from the view.
  void Command(int id);  // the arrow buttons, Reset, play, OK (1), Cancel (2)
  void SliderMoved(int position);
  void SliderReleased(int position);
  void CloseBox();

  // The rectangle OK hands back (x, y, width, height).
  const CropRect& Result() const { return result_; }
  bool DiscOpen() const;

  // VideoPaneInput
  void VideoPaneResized(int width, int height) override;
  void VideoKeyUp(int key) override;
  void VideoMouseMove(int x, int y) override;
  void VideoLeftButtonUp(int x, int y) override;
  void VideoRightButtonDown() override;

  // IDvdMpcCallback
  void OnTimeUpdate() override;
  void OnDomainChange(int32_t domain) override;
  void OnTitleChange(uint32_t title) override;
  void OnChapterStart(uint32_t chapter) override { chapter_ = chapter; }

  // ICoreOwner and ISeekHost
  UserPrompt& Prompt() override { return view_; }
  void OnCropAspect(int32_t width, int32_t height) override;
  intptr_t SendToWindow(uint32_t message, intptr_t wparam, intptr_t lparam) override;
  void StartCropOverlay(CDvdMpcCore& core) override;
  void StopPlayback() override;

  // IHostWindow
  platform::QueueId QueueId() const override { return queue_.Id(); }
  void ClientSize(int32_t* width, int32_t* height) const override;
  tarnplayer::IVideoSink* VideoSink() override { return sink_; }

  int32_t Domain() const { return domain_; }

 private:
  intptr_t HandleMessage(const platform::Message& m);
  void RunTitleSeek();
  void PlayPause();
  void Confirm(bool ok);
  void ClosePlayback();
  void ShowPlayState();

  CropEditorView& view_;
  CropRect rowCrop_;
  std::string sourceFolder_;
  int title_;
  tarnplayer::IVideoSink* sink_;
  CropRect result_;
  platform::MessageQueue queue_;
  std::shared_ptr<platform::AutoResetEvent> seekEvent_;
  bool timerDone_ = false;
  bool ended_ = false;
  int32_t domain_ = 0;
  uint32_t chapter_ = 0;
  int sliderPosition_ = 0;
  CorePane pane_;
};

}  // namespace tarn
