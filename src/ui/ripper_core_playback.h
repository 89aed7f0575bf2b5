#pragma once
// The title ripper's playback side on the real parts: the current playback
// core opened with the title ripper's start (fast clock, seek pending,
// muted), the title seek with the window's "DVD SafeSearch" event, and the
// stop and close-player steps. The player/recorder window plays through it
// too, with its own start (BindPlayer). It is also the window as the core and the
// seek see it: the core's callbacks, the owner of its message boxes and the
// host of its video (no picture is shown when no sink is given; the picture
// is fitted into the pane size the view reports).
#include <memory>
#include <vector>

#include "dvd/open_disc_playback.h"
#include "playback/dvd_mpc_callback.h"
#include "playback/host_window.h"
#include "playback/safe_search.h"
#include "platform/named_event.h"
#include "ui/core_pane.h"
#include "ui/ripper_services.h"
#include "ui/ripper_view.h"

namespace tarn {

class CTitleRipperBatch;

class CoreRipperPlayback final : public IRipperPlayback,
                                 public IDvdMpcCallback,
                                 public ICoreOwner,
                                 public ISeekHost,
                                 public IHostWindow {
 public:
  // `prompt` shows the core's and the seek's message boxes.
  CoreRipperPlayback(UserPrompt& prompt, tarnplayer::IVideoSink* sink = nullptr);
  ~CoreRipperPlayback();
  // The window the core reports to; set before the first open.
  void Bind(CTitleRipperBatch* batch);
  // The player/recorder binds its own queue instead of a batch: the core's
  // reports (the time update too) go to its window callback, and its discs
  // open with the player's start (the fast-forward to the main movie).
  void BindPlayer(const platform::MessageQueue* queue, MainMovieSeek* mainMovie);
  // The window's own handling of the core's reports beyond the batch's (the
  // DVD menu, the domain, chapter and rate); null when it has none.
  void SetWindowCallback(IDvdMpcCallback* window) { window_ = window; }

  // IRipperPlayback
  bool IsOpen() const override;
  bool EngineLoaded() const override;
  bool OpenDisc(const std::string& folder) override;
  void RunTitleSeek(int targetTitle) override;
  void StopAndDestroy() override;
  void ClosePlayer() override;
  int State() const override;
  int CurrentTitle() const override;
  int CurrentDomain() const override;
  DVD_HMSF_TIMECODE CurrentTime() const override;
  DVD_HMSF_TIMECODE TotalTime() const override;
  int TimecodeRate() const override;
  bool PlayTime(const DVD_HMSF_TIMECODE& time, bool wait) override;
  void Play() override;
  bool Pause() override;
  void HoldCapture() override;
  void ResumeCapture() override;
  bool HandleWindowMessage(const platform::Message& message, intptr_t* result) override;
  DiscMenuState MenuState() const override;
  bool NextChapter() override;
  bool PrevChapter() override;
  bool PlayTitle(int title) override;
  bool PlayChapter(int chapter) override;
  bool ToggleMenu(int menuId) override;
  bool ShowSubtitle(bool on) override;
  bool SelectAudioStream(int stream) override;
  bool SelectSubtitleStream(int stream) override;
  void SetPaneSize(int width, int height) override;
  void LayoutVideo() override;
  void VideoKeyUp(int key) override;
  void VideoMouseMove(int x, int y) override;
  void VideoLeftButtonUp(int x, int y) override;
  void VideoRightButtonDown() override;
  void SetVolume(int volume) override;
  bool MenuButtons(uint32_t* available, uint32_t* current) override;
  void ActivateButton() override;
  void StopPlayback() override;
  int ClockMode() const override;
  void SetClockMode(int mode) override;
  bool SeekPending() const override;
  void SetSeekPending(bool pending) override;

  // IDvdMpcCallback
  void OnTimeUpdate() override;
  void OnDomainChange(int32_t domain) override;
  void OnTitleChange(uint32_t title) override;
  void OnContextMenu() override;
  void OnChapterStart(uint32_t chapter) override;
  void OnRateChange(int32_t rate) override;
  void OnOperationInhibited() override;
  void OnButtonChange() override;

  // ICoreOwner and ISeekHost: their message boxes are the window's, and the
  // crop overlay's trimmed size reaches the window as UM_CROP_ASPECT (the
  // player/recorder window hands it to its open crop panel).
  UserPrompt& Prompt() override { return view_; }
  void OnCropAspect(int32_t width, int32_t height) override;
  intptr_t SendToWindow(uint32_t message, intptr_t wparam, intptr_t lparam) override;
  const std::vector<RipJob>* Jobs() override { return &jobs_; }

  // IHostWindow
  platform::QueueId QueueId() const override;
  void ClientSize(int32_t* width, int32_t* height) const override;
  tarnplayer::IVideoSink* VideoSink() override { return sink_; }

 private:
  UserPrompt& view_;
  tarnplayer::IVideoSink* sink_;
  CTitleRipperBatch* batch_ = nullptr;
  const platform::MessageQueue* queue_ = nullptr;  // the window's queue
  PlaybackWindowKind kind_ = PlaybackWindowKind::TitleRipper;
  MainMovieSeek* mainMovie_ = nullptr;
  IDvdMpcCallback* window_ = nullptr;
  // "DVD SafeSearch", registered under its name while the window lives.
  std::shared_ptr<platform::AutoResetEvent> seekEvent_;
  CorePane pane_;  // the video pane as the view last reported it
  std::vector<RipJob> jobs_;  // the rows as the seek reads them
};

}  // namespace tarn
