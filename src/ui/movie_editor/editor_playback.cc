/*
 * Runs the movie editor's playback on the current playback core. Open hands the editor to
 * OpenDiscPlayback as callback, owner and host window, and the query and control methods forward
 * to CurrentCore(), giving neutral values when there is none. Core reports pass to the editor
 * window and signal the named seek event that RunTitleSeek gives to SafeSearch.
 */
#include "ui/movie_editor/editor_playback.h"

#include "app/log.h"
#include "dvd/open_disc_playback.h"
#include "playback/clock_mode.h"
#include "playback/current_core.h"
#include "playback/dvd_mpc_core.h"
#include "playback/seek_state.h"
#include "playback/virtual_clock.h"
#include "ui/window_capture.h"

namespace tarn {

CoreEditorPlayback::CoreEditorPlayback(IDvdMpcCallback& window, const platform::MessageQueue& queue,
                                       UserPrompt& prompt, tarnplayer::IVideoSink* sink)
    : window_(window),
      queue_(queue),
      prompt_(prompt),
      sink_(sink),
      seekEvent_(platform::NamedEvents::Create(kMovieEditorSeekEventName)) {
  // The event starts reset, so only a Signal made after construction sets it.
  seekEvent_->Reset();
}

CoreEditorPlayback::~CoreEditorPlayback() {
  // Only a core this editor opened is closed here.
  if (opened_) DestroyCurrentCore();
  platform::NamedEvents::Remove(kMovieEditorSeekEventName);
}

// The open sequence with the editor as window.
bool CoreEditorPlayback::Open(const std::string& folder) {
  PlaybackWindow window;
  window.kind = PlaybackWindowKind::MovieEditor;
  window.callback = this;
  window.owner = this;
  window.host = this;
  opened_ = OpenDiscPlayback(window, folder, WindowCaptureHooks());
  // Runs only after a successful open; a failed open leaves opened_ false, so the destructor
  // destroys nothing.
  if (opened_) LetFirstNavigatorReportsIn();
  return opened_;
}

bool CoreEditorPlayback::IsOpen() const { return CurrentCore() != nullptr; }

void CoreEditorPlayback::RunTitleSeek(int title) {
  const CDvdMpcCore* core = CurrentCore();
  // A core reporting zero titles skips this check and the seek runs. Otherwise the title must lie
  // in 1..TitleCount: for example, title 5 on a disc of 4 titles fails here.
  if (core && core->TitleCount() > 0 && (title < 1 || static_cast<uint32_t>(title) > core->TitleCount())) {
    // A title the disc does not have is never reached: the seek's failure
    // now instead of after ten attempts of waiting for it.
    Log(kLogError, "The disc has %u titles, title %d cannot be played\n", core->TitleCount(), title);
    // Clearing the pending seek makes SeekPending report false, so the editor's Busy and Cancel
    // stop waiting on it.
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
  // Without a core the state reads as closed.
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
  // Only graph events are claimed. Without a core, one is still reported handled, with result 0.
  if (m.message != UM_DVD_GRAPH_EVENT) return false;
  CDvdMpcCore* core = CurrentCore();
  *result = core ? core->HandleGraphEvent() : 0;
  return true;
}

void CoreEditorPlayback::OnDomainChange(int32_t domain) {
  window_.OnDomainChange(domain);
  // Each domain or title change signals the seek event after the editor has heard of it, then lays
  // the video out again on the current core.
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

}  // namespace tarn
