#pragma once
// The movie editor's playback: the disc opened in the editor's own pane
// with the editor's start (the clock fast only when the fast-forward
// setting is on), its own title seek with the "Movie Editor DVD SafeSearch"
// event, and the close of step 9. IEditorPlayback is what the editor's
// logic drives; CoreEditorPlayback runs it on the real playback core and is
// the core's callback, owner and host window for the editor.
#include <cstdint>
#include <memory>
#include <string>

#include "jobs/timecode.h"
#include "platform/message_queue.h"
#include "platform/named_event.h"
#include "playback/dvd_mpc_callback.h"
#include "playback/host_window.h"
#include "playback/safe_search.h"
#include "ui/core_pane.h"

namespace tarn {

class IEditorPlayback {
 public:
  virtual ~IEditorPlayback() = default;
  // Opens the disc and plays; false when it cannot be opened (the message
  // "The opened directory is not a valid DVD source" has been shown).
  virtual bool Open(const std::string& folder) = 0;
  virtual bool IsOpen() const = 0;
  // The title seek to `title` (command 1586): the loading dialog is opened
  // and closed through the editor's queue; a failure shows "Play Video
  // Failed!" and closes the playback.
  virtual void RunTitleSeek(int title) = 0;
  // TarnStopMedia, Stop, and the core destroyed.
  virtual void Close() = 0;
  virtual int State() const = 0;  // kCoreClosed .. kCorePaused
  virtual int Domain() const = 0;
  virtual DVD_HMSF_TIMECODE CurrentTime() const = 0;
  virtual int TimecodeRate() const = 0;  // how to read the time codes as real time
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void PlayTime(const DVD_HMSF_TIMECODE& time, bool wait) = 0;
  virtual bool SeekPending() const = 0;
  // The core's graph events arriving on the editor's queue; true when handled.
  virtual bool HandleWindowMessage(const platform::Message& /*message*/, intptr_t* /*result*/) { return false; }
  // The video pane: its size, keys and mouse (a disc menu answers them).
  virtual void SetPaneSize(int /*width*/, int /*height*/) {}
  virtual void VideoKeyUp(int /*key*/) {}
  virtual void VideoMouseMove(int /*x*/, int /*y*/) {}
  virtual void VideoLeftButtonUp(int /*x*/, int /*y*/) {}
};

inline constexpr const char* kMovieEditorSeekEventName = "Movie Editor DVD SafeSearch";

class CoreEditorPlayback final : public IEditorPlayback,
                                 public IDvdMpcCallback,
                                 public ICoreOwner,
                                 public ISeekHost,
                                 public IHostWindow {
 public:
  // `window` hears the core's reports after the seek event has been
  // signalled; `queue` is the editor's (graph events, the seek's loading
  // messages); `prompt` shows the message boxes; `sink` shows the video
  // (null: none).
  CoreEditorPlayback(IDvdMpcCallback& window, const platform::MessageQueue& queue, UserPrompt& prompt,
                     tarnplayer::IVideoSink* sink);
  ~CoreEditorPlayback();
  CoreEditorPlayback(const CoreEditorPlayback&) = delete;
  CoreEditorPlayback& operator=(const CoreEditorPlayback&) = delete;

  // IEditorPlayback
  bool Open(const std::string& folder) override;
  bool IsOpen() const override;
  void RunTitleSeek(int title) override;
  void Close() override;
  int State() const override;
  int Domain() const override;
  DVD_HMSF_TIMECODE CurrentTime() const override;
  int TimecodeRate() const override;
  void Play() override;
  void Pause() override;
  void PlayTime(const DVD_HMSF_TIMECODE& time, bool wait) override;
  bool SeekPending() const override;
  bool HandleWindowMessage(const platform::Message& message, intptr_t* result) override;
  void SetPaneSize(int width, int height) override { pane_.Resized(width, height); }
  void VideoKeyUp(int key) override { pane_.KeyUp(key); }
  void VideoMouseMove(int x, int y) override { pane_.MouseMove(x, y); }
  void VideoLeftButtonUp(int x, int y) override { pane_.LeftButtonUp(x, y); }

  // IDvdMpcCallback: the seek event and the layout, then the editor.
  void OnTimeUpdate() override { window_.OnTimeUpdate(); }
  void OnDomainChange(int32_t domain) override;
  void OnTitleChange(uint32_t title) override;
  void OnChapterStart(uint32_t chapter) override { window_.OnChapterStart(chapter); }
  void OnRateChange(int32_t rate) override { window_.OnRateChange(rate); }
  void OnContextMenu() override { window_.OnContextMenu(); }

  // ICoreOwner, ISeekHost
  UserPrompt& Prompt() override { return prompt_; }
  intptr_t SendToWindow(uint32_t message, intptr_t wparam, intptr_t lparam) override;

  // IHostWindow
  platform::QueueId QueueId() const override { return queue_.Id(); }
  void ClientSize(int32_t* width, int32_t* height) const override { pane_.ClientSize(width, height); }
  tarnplayer::IVideoSink* VideoSink() override { return sink_; }

 private:
  IDvdMpcCallback& window_;
  const platform::MessageQueue& queue_;
  UserPrompt& prompt_;
  tarnplayer::IVideoSink* sink_;
  std::shared_ptr<platform::AutoResetEvent> seekEvent_;
  CorePane pane_;
  bool opened_ = false;  // a core of this editor's was created
};

}  // namespace tarn
