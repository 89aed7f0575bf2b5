#include "ui/movie_editor/editor_playback.h"

#include "app/log.h"
#include "convert/capture_callbacks.h"
#include "convert/frame_exchange.h"
#include "dvd/open_disc_playback.h"
#include "playback/clock_mode.h"
#include "playback/core_position.h"
#include "playback/current_core.h"
#include "playback/dvd_mpc_core.h"
#include "playback/seek_state.h"
#include "playback/virtual_clock.h"
#include "ui/ripper_services.h"

namespace tarn {

CoreEditorPlayback::CoreEditorPlayback(IDvdMpcCallback& window, const platform::MessageQueue& queue,
                                       UserPrompt& prompt, tarnplayer::IVideoSink* sink)
    : window_(window),
      queue_(queue),
      prompt_(prompt),
      sink_(sink),
      seekEvent_(platform::NamedEvents::Create(kMovieEditorSeekEventName)) {
  seekEvent_->Reset();
}

CoreEditorPlayback::~CoreEditorPlayback() {
  // Only a core this editor opened is closed here.
  if (opened_) DestroyCurrentCore();
  platform::NamedEvents::Remove(kMovieEditorSeekEventName);
}

// The open sequence with the editor as window: the frame callbacks run as
// for every playing window (the engine delivers no picture without them).
bool CoreEditorPlayback::Open(const std::string& folder) {
  PlaybackWindow window;
  window.kind = PlaybackWindowKind::MovieEditor;
  window.callback = this;
  window.owner = this;
  window.host = this;
  CaptureHooks capture;
  capture.resetExchange = &ResetExchange;
  capture.video = &OnVideoFrame;
  capture.audio = &OnAudioBlock;
  capture.videoScratch = VideoScratch();
  capture.audioScratch = AudioScratch();
  opened_ = OpenDiscPlayback(window, folder, capture);
  // The seek command is posted right after the open; the navigator's first
  // reports (domain, title, the disc's title count) come from the engine's
  // threads and are let in first (at most 2 s).
  auto settled = [] {
    const CorePosition& p = CurrentCorePosition();
    return p.domain != 0 && (p.domain != kTitleDomain || p.title != 0);
  };
  for (int i = 0; i < 200 && opened_ && CurrentCore() && !settled(); ++i) platform::PumpingSleep(10);
  return opened_;
}

bool CoreEditorPlayback::IsOpen() const { return CurrentCore() != nullptr; }

void CoreEditorPlayback::RunTitleSeek(int title) {
  const CDvdMpcCore* core = CurrentCore();
  if (core && core->TitleCount() > 0 && (title < 1 || static_cast<uint32_t>(title) > core->TitleCount())) {
    // A title the disc does not have is never reached: the seek's failure
    // now instead of after ten attempts of waiting for it.
    Log(kLogError, "The disc has %u titles, title %d cannot be played\n", core->TitleCount(), title);
    tarn::SeekPending() = 0;
    SetClockMode(CVirtualClock::kModeNormal);
    prompt_.Tell("Play Video Failed!", "Note");
    StopPlayback();
    return;
  }
  SafeSearch(*this, SeekForm::MovieEditor, title, *seekEvent_);
}

void CoreEditorPlayback::Close() { DestroyCurrentCore(); }

int CoreEditorPlayback::State() const {
  const CDvdMpcCore* core = CurrentCore();
  return core ? core->GetState() : CDvdMpcCore::kClosed;
}

int CoreEditorPlayback::Domain() const {
  const CDvdMpcCore* core = CurrentCore();
  return core ? core->CurrentDomain() : 0;
}

DVD_HMSF_TIMECODE CoreEditorPlayback::CurrentTime() const {
  const CDvdMpcCore* core = CurrentCore();
  return core ? core->CurrentTime() : DVD_HMSF_TIMECODE{};
}

int CoreEditorPlayback::TimecodeRate() const {
  const CDvdMpcCore* core = CurrentCore();
  return tarn::TimecodeRate(core ? core->FrameRate() : 0);
}

void CoreEditorPlayback::Play() {
  if (CDvdMpcCore* core = CurrentCore()) core->Play();
}

void CoreEditorPlayback::Pause() {
  if (CDvdMpcCore* core = CurrentCore()) core->Pause();
}

void CoreEditorPlayback::PlayTime(const DVD_HMSF_TIMECODE& time, bool wait) {
  if (CDvdMpcCore* core = CurrentCore()) core->PlayTime(time, wait);
}

bool CoreEditorPlayback::SeekPending() const { return tarn::SeekPending().load() != 0; }

bool CoreEditorPlayback::HandleWindowMessage(const platform::Message& m, intptr_t* result) {
  if (m.message != UM_DVD_GRAPH_EVENT) return false;
  CDvdMpcCore* core = CurrentCore();
  *result = core ? core->HandleGraphEvent() : 0;
  return true;
}

void CoreEditorPlayback::SetPaneSize(int width, int height) {
  paneWidth_ = width > 0 ? width : 0;
  paneHeight_ = height > 0 ? height : 0;
  if (CDvdMpcCore* core = CurrentCore()) {
    core->Size();
    core->LayoutVideo();
  }
}

void CoreEditorPlayback::VideoKeyUp(int key) {
  if (CDvdMpcCore* core = CurrentCore()) core->KeyUp(key);
}

void CoreEditorPlayback::VideoMouseMove(int x, int y) {
  if (CDvdMpcCore* core = CurrentCore()) core->MouseMove(x, y);
}

void CoreEditorPlayback::VideoLeftButtonUp(int x, int y) {
  if (CDvdMpcCore* core = CurrentCore()) core->LeftButtonUp(x, y);
}

void CoreEditorPlayback::OnDomainChange(int32_t domain) {
  window_.OnDomainChange(domain);
  SignalSeekEvent(*seekEvent_);
  if (CDvdMpcCore* core = CurrentCore()) core->LayoutVideo();
}

void CoreEditorPlayback::OnTitleChange(uint32_t title) {
  window_.OnTitleChange(title);
  SignalSeekEvent(*seekEvent_);
  if (CDvdMpcCore* core = CurrentCore()) core->LayoutVideo();
}

intptr_t CoreEditorPlayback::SendToWindow(uint32_t message, intptr_t wparam, intptr_t lparam) {
  return queue_.Send(message, wparam, lparam);
}

void CoreEditorPlayback::ClientSize(int32_t* width, int32_t* height) const {
  *width = paneWidth_;
  *height = paneHeight_;
}

}  // namespace tarn
