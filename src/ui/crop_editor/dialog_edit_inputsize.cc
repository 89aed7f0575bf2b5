#include "ui/crop_editor/dialog_edit_inputsize.h"

#include "app/log.h"
#include "app/user_messages.h"
#include "dvd/open_disc_playback.h"
#include "jobs/rip_job.h"
#include "jobs/timecode.h"
#include "playback/clock_mode.h"
#include "playback/current_core.h"
#include "playback/dvd_mpc_core.h"
#include "playback/seek_state.h"
#include "ui/crop_editor/crop_lines.h"
#include "ui/ripper_commands.h"
#include "ui/ripper_view.h"
#include "ui/window_capture.h"

namespace tarn {
namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

bool Recording() { return Conversion().recording.load() != 0; }

// The row's rectangle as the editor can start from it: a rectangle that
// does not lie inside the picture (a row of another title's size) starts
// from the whole picture instead, like a row without one.
bool FitsInside(const CropRect& crop, const CropRect& bounds) {
  return crop.x >= 0 && crop.y >= 0 && crop.width > 0 && crop.height > 0 && crop.x + crop.width <= bounds.width &&
         crop.y + crop.height <= bounds.height;
}

}  // namespace

CDialogEditInputsize::CDialogEditInputsize(CropEditorView& view, const CropRect& rowCrop, std::string sourceFolder,
                                           int title, tarnplayer::IVideoSink* sink)
    : view_(view),
      rowCrop_(rowCrop),
      sourceFolder_(std::move(sourceFolder)),
      title_(title),
      sink_(sink),
      result_(rowCrop),
      queue_([this](const platform::Message& m) { return HandleMessage(m); }) {}

CDialogEditInputsize::~CDialogEditInputsize() {
  if (DiscOpen()) {
    // Taken down before its seek ran (the program ends): the seek flag and
    // the fast clock the open set must not outlive the editor.
    SeekPending() = 0;
    SetClockMode(0);
  }
  ClosePlayback();
  if (seekEvent_) platform::NamedEvents::Remove(kCropSeekEventName);
  Log(kLogInfo, "MovieEdit exit\n");
}

bool CDialogEditInputsize::DiscOpen() const { return CurrentCore() != nullptr; }

void CDialogEditInputsize::Open() {
  seekEvent_ = platform::NamedEvents::Create(kCropSeekEventName);
  seekEvent_->Reset();
  ShowPlayState();
  view_.SetPositionText("Position: 00:00:00");
  view_.SetSlider(0, 100);
  view_.StartPlaybackTimer(kCropPlaybackDelayMs);
  Log(kLogInfo, "MovieEdit init Complete!\n");
}

// The disc opens once, a second after the dialog: the core plays in the
// pane (fast, muted, seek pending) and the title seek is posted.
void CDialogEditInputsize::TimerFired() {
  if (timerDone_ || ended_) return;
  timerDone_ = true;
  PlaybackWindow window;
  window.kind = PlaybackWindowKind::CropEditor;
  window.callback = this;
  window.owner = this;
  window.host = this;
  if (!OpenDiscPlayback(window, sourceFolder_, WindowCaptureHooks())) {
    // The disc could not be opened (its message box has been shown): there
    // is nothing to crop, so the editor leaves as Cancel does.
    ended_ = true;
    view_.EndDialog(false);
    return;
  }
  view_.ShowVideo(true);
  LetFirstNavigatorReportsIn();
  queue_.Post(kCommandMessage, kCmdSafeSearch, 0);
}

intptr_t CDialogEditInputsize::HandleMessage(const platform::Message& m) {
  switch (m.message) {
    case UM_DVD_GRAPH_EVENT:
      if (CDvdMpcCore* core = CurrentCore()) return core->HandleGraphEvent();
      return 0;
    case UM_LOADING_OPEN: view_.OpenLoading(); return 0;
    case UM_LOADING_CLOSE: view_.CloseLoading(); return 0;
    case kCommandMessage:
      if (m.wparam == kCmdSafeSearch) RunTitleSeek();
      else Command(static_cast<int>(m.wparam));
      return 0;
    default: return 0;
  }
}

void CDialogEditInputsize::RunTitleSeek() {
  if (ended_ || !DiscOpen()) return;
  SafeSearch(*this, SeekForm::CropEditor, title_, *seekEvent_);
  ShowPlayState();
}

// After the seek reached the title: the lines around the whole picture,
// then, when the row has a rectangle, around the row's.
void CDialogEditInputsize::StartCropOverlay(CDvdMpcCore& core) {
  core.BuildCropBitmap();
  core.ShowCropOverlay();
  if (rowCrop_.IsZero()) return;
  if (!FitsInside(rowCrop_, core.GetBoundsRect())) {
    Log(kLogError, "The row's crop %d,%d %dx%d lies outside the %dx%d picture; starting from the whole picture\n",
        rowCrop_.x, rowCrop_.y, rowCrop_.width, rowCrop_.height, core.GetBoundsRect().width,
        core.GetBoundsRect().height);
    return;
  }
  core.SetCropRect(rowCrop_);
  core.ShowCropOverlay();
}

// A failed seek: "Play Video Failed!" has been shown; the playback is
// closed, and with nothing left to crop the editor leaves as Cancel does.
void CDialogEditInputsize::StopPlayback() {
  ClosePlayback();
  ended_ = true;
  view_.EndDialog(false);
}

void CDialogEditInputsize::Command(int id) {
  if (ended_) return;
  switch (id) {
    case kIdOk: Confirm(true); return;
    case kIdCancel: Confirm(false); return;
    case kIdCropEditorPlay: PlayPause(); return;
    default: break;
  }
  // The arrow buttons and Reset need the lines, which exist from the end
  // of the title seek on.
  if (SeekPending().load() != 0) return;
  ApplyCropControl(id);
}

void CDialogEditInputsize::PlayPause() {
  CDvdMpcCore* core = CurrentCore();
  if (!core || SeekPending().load() != 0 || Recording()) return;
  if (core->GetState() == CDvdMpcCore::kPlaying) core->Pause();
  else core->Play();
  ShowPlayState();
}

void CDialogEditInputsize::ShowPlayState() {
  const CDvdMpcCore* core = CurrentCore();
  const bool playing = core && core->GetState() == CDvdMpcCore::kPlaying;
  if (!core) view_.SetPlayButton("Play Movie", false);
  else view_.SetPlayButton(playing ? "Pause" : "Play", playing);
}

// OK keeps the rectangle (the core's saved crop too), Cancel does not; both
// take the lines away and close the playback. Without a disc (it could not
// be opened, or the timer has not fired yet) there is nothing to keep and
// both leave as Cancel.
void CDialogEditInputsize::Confirm(bool ok) {
  if (SeekPending().load() != 0) return;
  CDvdMpcCore* core = CurrentCore();
  if (!core) {
    ended_ = true;
    view_.EndDialog(false);
    return;
  }
  const CropRect crop = core->GetCropRect();
  core->SetSavedCrop(crop);
  core->ShowCropOverlay();
  core->ReleaseCropOverlay();
  if (ok) result_ = crop;
  ClosePlayback();
  ended_ = true;
  view_.EndDialog(ok);
}

void CDialogEditInputsize::CloseBox() {
  if (ended_ || SeekPending().load() != 0) return;
  ClosePlayback();
  ended_ = true;
  view_.EndDialog(false);
}

void CDialogEditInputsize::ClosePlayback() {
  if (!DiscOpen()) return;
  if (!Recording()) {
    DestroyCurrentCore();
    OnTimeUpdate();
  }
  view_.ShowVideo(false);
  ShowPlayState();
}

// The slider counts seconds of the title; its release plays from there.
void CDialogEditInputsize::SliderMoved(int position) {
  if (!DiscOpen() || Recording()) return;
  SliderDragging() = 1;
  sliderPosition_ = position;
}

void CDialogEditInputsize::SliderReleased(int position) {
  CDvdMpcCore* core = CurrentCore();
  if (!core || Recording()) {
    SliderDragging() = 0;
    return;
  }
  sliderPosition_ = position;
  DVD_HMSF_TIMECODE t = SecondsToTimecode(position, TimecodeRate(core->FrameRate()));
  t.bFrames = 1;
  core->PlayTime(t, false);
  SliderDragging() = 0;
  ShowPlayState();
}

// The position text and the slider follow the playing title (real time).
void CDialogEditInputsize::OnTimeUpdate() {
  const CDvdMpcCore* core = CurrentCore();
  if (!core) {
    view_.SetPositionText("Position: 00:00:00");
    return;
  }
  const int rate = TimecodeRate(core->FrameRate());
  const int32_t now = TimecodeWholeSeconds(core->CurrentTime(), rate);
  const int32_t total = TimecodeWholeSeconds(core->TotalTitleTime(), rate);
  view_.SetPositionText("Position: " + FormatClock(now));
  if (!SliderDragging().load()) view_.SetSlider(now, total > 0 ? total : 100);
}

void CDialogEditInputsize::OnDomainChange(int32_t domain) {
  domain_ = domain;
  SignalSeekEvent(*seekEvent_);
  if (CDvdMpcCore* core = CurrentCore()) core->LayoutVideo();
}

void CDialogEditInputsize::OnTitleChange(uint32_t) {
  SignalSeekEvent(*seekEvent_);
  if (CDvdMpcCore* core = CurrentCore()) core->LayoutVideo();
}

void CDialogEditInputsize::OnCropAspect(int32_t width, int32_t height) {
  view_.SetAspectText(CropAspectText(width, height));
}

intptr_t CDialogEditInputsize::SendToWindow(uint32_t message, intptr_t wparam, intptr_t lparam) {
  return queue_.Send(message, wparam, lparam);
}

void CDialogEditInputsize::ClientSize(int32_t* width, int32_t* height) const { pane_.ClientSize(width, height); }
void CDialogEditInputsize::VideoPaneResized(int width, int height) { pane_.Resized(width, height); }
void CDialogEditInputsize::VideoKeyUp(int key) { pane_.KeyUp(key); }
void CDialogEditInputsize::VideoMouseMove(int x, int y) { pane_.MouseMove(x, y); }
void CDialogEditInputsize::VideoLeftButtonUp(int x, int y) { pane_.LeftButtonUp(x, y); }

// The DVD menu would offer commands this dialog does not carry out, so the
// right button shows none here.
void CDialogEditInputsize::VideoRightButtonDown() {}

}  // namespace tarn
