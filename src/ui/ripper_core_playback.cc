/*
 * Adapts the current playback core to the batch's playback interface, and stands in for the window
 * as the core's callback, its owner and the host of its video and of the title seek. Nearly every
 * query or command fetches CurrentCore() again and answers a neutral value when there is no core:
 * kCoreClosed, 0, an empty time code or false. Bind and BindPlayer choose where reports go. With
 * Bind they go to the batch and its queue; with BindPlayer they go to the player's queue and its
 * window callback. The "DVD SafeSearch" named event lives as long as this object; title and domain
 * changes signal it for a running seek.
 */
#include "ui/ripper_core_playback.h"

#include "app/log.h"
#include "app/user_messages.h"
#include "jobs/rip_job.h"
#include "convert/capture_callbacks.h"
#include "convert/frame_exchange.h"
#include "dvd/open_disc_playback.h"
#include "ui/source_rows.h"
#include "playback/clock_mode.h"
#include "playback/core_position.h"
#include "playback/current_core.h"
#include "playback/dvd_mpc_core.h"
#include "playback/seek_state.h"
#include "ui/title_ripper_batch.h"
#include "ui/window_capture.h"

namespace tarn {

CoreRipperPlayback::CoreRipperPlayback(UserPrompt& view, tarnplayer::IVideoSink* sink)
    : view_(view), sink_(sink), seekEvent_(platform::NamedEvents::Create(kSafeSearchEventName)) {
  // A seek waiting on the event is therefore released only by a later OnTitleChange or
  // OnDomainChange, not by a signal left over from before.
  seekEvent_->Reset();  // not signalled at start
}

CoreRipperPlayback::~CoreRipperPlayback() {
  DestroyCurrentCore();
  // The core is destroyed before the event's name is removed, so the name stays registered for as
  // long as a core can report a change.
  platform::NamedEvents::Remove(kSafeSearchEventName);
}

void CoreRipperPlayback::Bind(CTitleRipperBatch* batch) {
  batch_ = batch;
  // A null batch clears the queue as well, so SendToWindow and QueueId answer 0 until something is
  // bound again.
  queue_ = batch ? &batch->Queue() : nullptr;
}

void CoreRipperPlayback::BindPlayer(const platform::MessageQueue* queue, MainMovieSeek* mainMovie) {
  // Player mode drops any batch, so OnTimeUpdate goes to the window callback, and kind_ makes
  // OpenDisc use the player's start with mainMovie.
  batch_ = nullptr;
  queue_ = queue;
  kind_ = PlaybackWindowKind::PlayerRecorder;
  mainMovie_ = mainMovie;
}

bool CoreRipperPlayback::IsOpen() const { return CurrentCore() != nullptr; }
// Gives the same answer as IsOpen: here the engine counts as loaded exactly when a current core
// exists.
bool CoreRipperPlayback::EngineLoaded() const { return CurrentCore() != nullptr; }

bool CoreRipperPlayback::OpenDisc(const std::string& folder) {
  // The window description names this object as callback, owner and host, so the core's reports,
  // message boxes and video all come back here.
  PlaybackWindow window;
  window.kind = kind_;
  window.mainMovie = mainMovie_;
  window.callback = this;
  window.owner = this;
  window.host = this;
  if (!OpenDiscPlayback(window, folder, WindowCaptureHooks())) return false;
  LetFirstNavigatorReportsIn();
  return true;
}

void CoreRipperPlayback::RunTitleSeek(int targetTitle) {
  const CDvdMpcCore* core = CurrentCore();
  // The range check runs only when a core reports at least one title. With 3 titles, targets 0 and
  // 5 fail at once; with no core or a count of 0, the seek goes ahead.
  if (core && core->TitleCount() > 0 && (targetTitle < 1 || static_cast<uint32_t>(targetTitle) > core->TitleCount())) {
    // A title the disc does not have cannot be reached: the seek's failure
    // now instead of after ten attempts of waiting for it.
    Log(kLogError, "The disc has %u titles, title %d cannot be played\n", core->TitleCount(), targetTitle);
    // Clears the pending seek and returns the clock to 0, so time updates no longer wait for a
    // title that will not come.
    tarn::SeekPending() = 0;
    // Qualified with tarn:: because the unqualified name inside a member would find this class's
    // own SetClockMode or SeekPending.
    tarn::SetClockMode(0);
    SendToWindow(UM_CLOSE_PLAYER, 0, 0);
    // In a batch the failure goes to the window as UM_JOB_RESULT with 1, followed by
    // UM_NEXT_TITLE, so the batch moves on without a message box.
    const bool batch = Conversion().batch != 0;
    if (batch) SendToWindow(UM_JOB_RESULT, 1, 0);
    else
      view_.Tell("Failed to search to Title" + std::to_string(targetTitle) +
                 ", so cannot play this title. \nPlease click top-right button switch to DVD Recorder "
                 "screen and try again.");
    Log(kLogInfo, "safe search process failed, send close dvd player message!.\n");
    if (batch) SendToWindow(UM_NEXT_TITLE, 0, 0);
    return;
  }
  // Rebuilt for each seek from the batch's rows in row order; with no batch (player mode) it stays
  // empty. Jobs() hands it to the seek.
  jobs_.clear();
  if (batch_) {
    SourceRows& rows = batch_->Rows();
    for (int i = 0; i < rows.Count(); ++i) jobs_.push_back(*rows.Row(i)->job);
  }
  // The event passed here is the one that OnTitleChange and OnDomainChange signal.
  SafeSearch(*this, SeekForm::TitleRipper, targetTitle, *seekEvent_);
}

void CoreRipperPlayback::StopAndDestroy() { DestroyCurrentCore(); }

void CoreRipperPlayback::ClosePlayer() {
  DestroyCurrentCore();
  // The exchange is reset only after the core has been destroyed.
  ResetExchange();
}

int CoreRipperPlayback::State() const {
  const CDvdMpcCore* core = CurrentCore();
  return core ? core->GetState() : kCoreClosed;
}

int CoreRipperPlayback::CurrentTitle() const {
  const CDvdMpcCore* core = CurrentCore();
  return core ? static_cast<int>(core->CurrentTitle()) : 0;
}

int CoreRipperPlayback::CurrentDomain() const {
  const CDvdMpcCore* core = CurrentCore();
  return core ? core->CurrentDomain() : 0;
}

DVD_HMSF_TIMECODE CoreRipperPlayback::CurrentTime() const {
  const CDvdMpcCore* core = CurrentCore();
  return core ? core->CurrentTime() : DVD_HMSF_TIMECODE{};
}

DVD_HMSF_TIMECODE CoreRipperPlayback::TotalTime() const {
  const CDvdMpcCore* core = CurrentCore();
  return core ? core->TotalTitleTime() : DVD_HMSF_TIMECODE{};
}

int CoreRipperPlayback::TimecodeRate() const {
  const CDvdMpcCore* core = CurrentCore();
  // Without a core, a frame rate of 0 goes to the rate conversion.
  return tarn::TimecodeRate(core ? core->FrameRate() : 0);
}

bool CoreRipperPlayback::PlayTime(const DVD_HMSF_TIMECODE& t, bool wait) {
  CDvdMpcCore* core = CurrentCore();
  return core && core->PlayTime(t, wait);
}

void CoreRipperPlayback::Play() {
  if (CDvdMpcCore* core = CurrentCore()) core->Play();
}

bool CoreRipperPlayback::Pause() {
  CDvdMpcCore* core = CurrentCore();
  return core && core->Pause();
}

void CoreRipperPlayback::HoldCapture() {
  if (CDvdMpcCore* core = CurrentCore()) core->StopMedia();
}

void CoreRipperPlayback::ResumeCapture() {
  // Restarts frame delivery to the static OnVideoFrame and OnAudioBlock callbacks with the shared
  // scratch buffers; this undoes HoldCapture's StopMedia.
  if (CDvdMpcCore* core = CurrentCore()) core->PlayMedia(&OnVideoFrame, &OnAudioBlock, VideoScratch(), AudioScratch());
}

bool CoreRipperPlayback::HandleWindowMessage(const platform::Message& m, intptr_t* result) {
  // Any other message returns false and leaves *result as it was.
  if (m.message != UM_DVD_GRAPH_EVENT) return false;
  CDvdMpcCore* core = CurrentCore();
  *result = core ? core->HandleGraphEvent() : 0;
  return true;
}

DiscMenuState CoreRipperPlayback::MenuState() const {
  DiscMenuState m;
  CDvdMpcCore* core = CurrentCore();
  if (!core) return m;
  // Names are collected in stream order, so currentAudio (and currentSubtitle below) index
  // straight into the name lists.
  for (uint32_t i = 0; i < core->AudioStreamsAvailable(); ++i) {
    std::string name;
    core->GetAudioLanguage(i, &name);
    m.audioNames.push_back(name);
  }
  m.currentAudio = static_cast<int>(core->CurrentAudioStream());
  for (uint32_t i = 0; i < core->SubpictureStreamsAvailable(); ++i) {
    std::string name;
    core->GetSubtitleLanguage(i, &name);
    m.subtitleNames.push_back(name);
  }
  m.currentSubtitle = static_cast<int>(core->CurrentSubpictureStream());
  m.subtitlesShown = !core->SubpictureDisabled();
  m.titleCount = static_cast<int>(core->TitleCount());
  m.currentTitle = static_cast<int>(core->CurrentTitle());
  m.chapterCount = static_cast<int>(core->ChapterCount());
  m.currentChapter = static_cast<int>(core->CurrentChapter());
  return m;
}

bool CoreRipperPlayback::NextChapter() {
  CDvdMpcCore* core = CurrentCore();
  return core && core->NextChapter();
}

bool CoreRipperPlayback::PrevChapter() {
  CDvdMpcCore* core = CurrentCore();
  return core && core->PrevChapter();
}

bool CoreRipperPlayback::PlayTitle(int title) {
  CDvdMpcCore* core = CurrentCore();
  // Titles and chapters count from 1. Values of 0 or below are refused before the unsigned cast,
  // which would otherwise turn -1 into 4294967295.
  return core && title > 0 && core->PlayTitle(static_cast<uint32_t>(title));
}

bool CoreRipperPlayback::PlayChapter(int chapter) {
  CDvdMpcCore* core = CurrentCore();
  return core && chapter > 0 && core->PlayChapter(static_cast<uint32_t>(chapter));
}

bool CoreRipperPlayback::ToggleMenu(int menuId) {
  CDvdMpcCore* core = CurrentCore();
  return core && core->ToggleMenu(menuId);
}

bool CoreRipperPlayback::ShowSubtitle(bool on) {
  CDvdMpcCore* core = CurrentCore();
  return core && core->ShowSubtitle(on);
}

// The navigator selects the stream; the core's stream fields are read again.
bool CoreRipperPlayback::SelectAudioStream(int stream) {
  CDvdMpcCore* core = CurrentCore();
  if (!core || stream < 0) return false;
  // The stream fields are refreshed even when the selection fails, so the core afterwards reflects
  // the navigator's real choice.
  const bool done = core->SelectAudioStream(static_cast<uint32_t>(stream));
  core->RefreshAudioStreams();
  return done;
}

bool CoreRipperPlayback::SelectSubtitleStream(int stream) {
  CDvdMpcCore* core = CurrentCore();
  if (!core || stream < 0) return false;
  const bool done = core->SelectSubpictureStream(static_cast<uint32_t>(stream));
  core->RefreshSubpictureStreams();
  return done;
}

void CoreRipperPlayback::SetPaneSize(int width, int height) { pane_.Resized(width, height); }

void CoreRipperPlayback::LayoutVideo() {
  if (CDvdMpcCore* core = CurrentCore()) core->LayoutVideo();
}

void CoreRipperPlayback::VideoKeyUp(int key) { pane_.KeyUp(key); }
void CoreRipperPlayback::VideoMouseMove(int x, int y) { pane_.MouseMove(x, y); }
void CoreRipperPlayback::VideoLeftButtonUp(int x, int y) { pane_.LeftButtonUp(x, y); }
void CoreRipperPlayback::VideoRightButtonDown() { pane_.RightButtonDown(); }

void CoreRipperPlayback::SetVolume(int volume) {
  if (CDvdMpcCore* core = CurrentCore()) core->SetVolume(volume);
}

bool CoreRipperPlayback::MenuButtons(uint32_t* available, uint32_t* current) {
  CDvdMpcCore* core = CurrentCore();
  return core && tarnplayer::Succeeded(core->GetCurrentButton(available, current));
}

void CoreRipperPlayback::ActivateButton() {
  if (CDvdMpcCore* core = CurrentCore()) core->ActivateButton();
}

void CoreRipperPlayback::StopPlayback() {
  if (CDvdMpcCore* core = CurrentCore()) {
    // Frame capture ends before the core itself stops.
    core->StopMedia();
    core->Stop();
  }
}

int CoreRipperPlayback::ClockMode() const { return GetClockMode(); }
void CoreRipperPlayback::SetClockMode(int mode) { tarn::SetClockMode(mode); }
// Any nonzero value of the shared atomic counts as pending; SetSeekPending stores only 1 or 0.
bool CoreRipperPlayback::SeekPending() const { return tarn::SeekPending().load() != 0; }
void CoreRipperPlayback::SetSeekPending(bool pending) { tarn::SeekPending() = pending ? 1 : 0; }

void CoreRipperPlayback::OnTimeUpdate() {
  // The batch takes the time update exclusively; the window callback gets it only when no batch is
  // bound.
  if (batch_) batch_->OnTimeUpdate();
  else if (window_) window_->OnTimeUpdate();
}

void CoreRipperPlayback::OnOperationInhibited() {
  if (window_) window_->OnOperationInhibited();
}

void CoreRipperPlayback::OnButtonChange() {
  if (window_) window_->OnButtonChange();
}

void CoreRipperPlayback::OnDomainChange(int32_t domain) {
  if (window_) window_->OnDomainChange(domain);
  // After the window's own handling, the seek event is signalled and the video is laid out again
  // for the new domain's picture.
  SignalSeekEvent(*seekEvent_);
  if (CDvdMpcCore* core = CurrentCore()) core->LayoutVideo();
}

void CoreRipperPlayback::OnTitleChange(uint32_t title) {
  if (window_) window_->OnTitleChange(title);
  SignalSeekEvent(*seekEvent_);
  if (CDvdMpcCore* core = CurrentCore()) core->LayoutVideo();
}

void CoreRipperPlayback::OnContextMenu() {
  if (window_) window_->OnContextMenu();
}

void CoreRipperPlayback::OnChapterStart(uint32_t chapter) {
  if (window_) window_->OnChapterStart(chapter);
}

void CoreRipperPlayback::OnRateChange(int32_t rate) {
  if (window_) window_->OnRateChange(rate);
}

// The width and height travel as wparam and lparam.
void CoreRipperPlayback::OnCropAspect(int32_t width, int32_t height) { SendToWindow(UM_CROP_ASPECT, width, height); }

intptr_t CoreRipperPlayback::SendToWindow(uint32_t message, intptr_t wparam, intptr_t lparam) {
  // With no queue bound, the message is dropped and 0 is returned.
  return queue_ ? queue_->Send(message, wparam, lparam) : 0;
}

platform::QueueId CoreRipperPlayback::QueueId() const { return queue_ ? queue_->Id() : 0; }

void CoreRipperPlayback::ClientSize(int32_t* width, int32_t* height) const { pane_.ClientSize(width, height); }

}  // namespace tarn
