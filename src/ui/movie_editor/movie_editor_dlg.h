#pragma once
// The movie editor ("Movie Editor"): the modal dialog in which the user
// sets the start and end of one title ripper row while its title plays.
// It opens the disc itself in its own pane, seeks to the row's title with
// its own title seek and loading dialog, and offers the range slider, the
// four read-only time fields, Mark-in, Mark-out, Reset and play/pause. OK
// (refused while start equals end) hands back the start and end in seconds;
// Cancel leaves the row as it was. Toolkit-free: the Qt dialog implements
// MovieEditorView and forwards every input here.
//
// Use: construct with the row's range, call Open() when the dialog is
// shown, TimerFired() when its timer fires; on OK read Start() and End().
#include <functional>
#include <memory>
#include <string>

#include "platform/message_queue.h"
#include "playback/dvd_mpc_callback.h"
#include "ui/common/video_pane_input.h"
#include "ui/movie_editor/editor_playback.h"
#include "ui/movie_editor/movie_edit_slider.h"
#include "ui/movie_editor/movie_editor_view.h"

namespace tarn {

// What the title ripper hands the editor: the disc, the row's untrimmed
// range and its current (trimmed) range in seconds, and the 1-based title.
struct MovieEditorRange {
  std::string sourceFolder;
  double originalStart = 0.0;
  double originalEnd = 0.0;
  double start = 0.0;
  double end = 0.0;
  int title = 1;
};

inline constexpr int kMovieEditorStartDelayMs = 1000;  // timer 1
inline constexpr const char* kStartEqualsEnd = "Invalid, Start time = End time!";

class CMovieEditorDlg : public IDvdMpcCallback, public VideoPaneInput {
 public:
  // Plays on the real playback core, showing the video in `sink`.
  CMovieEditorDlg(MovieEditorView& view, const MovieEditorRange& range, tarnplayer::IVideoSink* sink);
  // Plays through `playback` (tests); it must outlive the editor.
  CMovieEditorDlg(MovieEditorView& view, const MovieEditorRange& range, IEditorPlayback& playback);
  // "MovieEdit exit without save"; a disc still open is closed.
  ~CMovieEditorDlg();
  CMovieEditorDlg(const CMovieEditorDlg&) = delete;
  CMovieEditorDlg& operator=(const CMovieEditorDlg&) = delete;

  // The editor's queue: the core's graph events, the title seek command
  // and the loading dialog's messages arrive here.
  const platform::MessageQueue& Queue() const { return queue_; }
  void SetWakeHook(std::function<void()> hook) { queue_.SetWakeHook(std::move(hook)); }

  // Opening: the slider and fields from the range, timer 1.
  void Open();
  // Timer 1 (once): the disc opens in the pane and the title seek is posted.
  void TimerFired();

  // Input from the view.
  void Command(int id);  // Play, Mark-in, Mark-out, Reset, OK, Cancel
  void CloseBox() { Command(kIdEditorCancel); }
  // The slider's RANGE_CHANGING (bits of what changed) and RANGE_CHANGED
  // (the part that was dragged).
  void RangeChanging(int bits);
  void RangeChanged(int part);

  // Seconds.
  double Start() const { return start_; }
  double End() const { return end_; }
  double Position() const { return position_; }
  bool Dragging() const { return dragging_; }

  // IDvdMpcCallback
  void OnTimeUpdate() override;
  void OnDomainChange(int32_t domain) override { domain_ = domain; }
  void OnChapterStart(uint32_t chapter) override { chapter_ = chapter; }
  void OnRateChange(int32_t rate) override { rate_ = rate; }

  // VideoPaneInput
  void VideoPaneResized(int width, int height) override { playback_->SetPaneSize(width, height); }
  void VideoKeyUp(int key) override { playback_->VideoKeyUp(key); }
  void VideoMouseMove(int x, int y) override { playback_->VideoMouseMove(x, y); }
  void VideoLeftButtonUp(int x, int y) override { playback_->VideoLeftButtonUp(x, y); }
  void VideoRightButtonDown() override {}

 private:
  intptr_t HandleMessage(const platform::Message& m);
  void TitleSeek();
  void PlayPause();
  void MarkIn();
  void MarkOut();
  void Reset();
  void Ok();
  void Cancel();
  void ClosePlayback();
  void ShowDisc(bool open);
  void ShowStart();
  void ShowEnd();
  void ShowPosition();
  bool Busy() const;  // a seek is pending or no disc is open

  MovieEditorView& view_;
  platform::MessageQueue queue_;
  std::unique_ptr<IEditorPlayback> ownPlayback_;
  IEditorPlayback* playback_;
  MovieEditorRange range_;
  double start_, end_, position_;
  bool dragging_ = false;
  bool timerFired_ = false;
  int32_t domain_ = 0;
  uint32_t chapter_ = 0;
  int32_t rate_ = 0;
};

}  // namespace tarn
