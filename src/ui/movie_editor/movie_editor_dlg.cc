#include "ui/movie_editor/movie_editor_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/log.h"
#include "app/user_messages.h"
#include "jobs/rip_job.h"
#include "ui/ripper_commands.h"
#include "ui/ripper_services.h"

namespace tarn {
namespace {

constexpr double kChangeLimit = 0.05;  // seconds a slider change must exceed to move a time

bool Recording() { return Conversion().recording.load() != 0; }

}  // namespace

CMovieEditorDlg::CMovieEditorDlg(MovieEditorView& view, const MovieEditorRange& range, tarnplayer::IVideoSink* sink)
    : view_(view),
      queue_([this](const platform::Message& m) { return HandleMessage(m); }),
      ownPlayback_(std::make_unique<CoreEditorPlayback>(*this, queue_, view, sink)),
      playback_(ownPlayback_.get()),
      range_(range),
      start_(range.start),
      end_(range.end),
      position_(range.start) {}

CMovieEditorDlg::CMovieEditorDlg(MovieEditorView& view, const MovieEditorRange& range, IEditorPlayback& playback)
    : view_(view),
      queue_([this](const platform::Message& m) { return HandleMessage(m); }),
      playback_(&playback),
      range_(range),
      start_(range.start),
      end_(range.end),
      position_(range.start) {}

CMovieEditorDlg::~CMovieEditorDlg() {
  if (playback_->IsOpen() && !playback_->SeekPending()) playback_->Close();
  Log(kLogInfo, "MovieEdit exit without save\n");
}

bool CMovieEditorDlg::Busy() const { return playback_->SeekPending() || !playback_->IsOpen(); }

// The slider spans the original range; its marks and pointer start at the
// row's range, and so do the fields.
void CMovieEditorDlg::Open() {
  CMovieEditSlider& slider = view_.Slider();
  slider.SetRange(std::min(range_.originalStart, range_.originalEnd) * 10,
                  std::max(range_.originalStart, range_.originalEnd) * 10);
  slider.SetLeft(start_ * 10);
  slider.SetRight(end_ * 10);
  slider.SetPosition(start_ * 10);
  view_.RepaintSlider();
  ShowStart();
  ShowEnd();
  ShowPosition();
  view_.SetPlaying(false);
  view_.ShowVideo(false);
  view_.EnableOk(false);
  view_.StartTimer(kMovieEditorStartDelayMs);
  Log(kLogInfo, "MovieEdit init Complete!\n");
}

void CMovieEditorDlg::TimerFired() {
  if (timerFired_) return;
  timerFired_ = true;
  if (!playback_->Open(range_.sourceFolder)) {
    // The message has been shown; the editor stays, and Cancel leaves it.
    ShowDisc(false);
    return;
  }
  ShowDisc(true);
  queue_.Post(kCommandMessage, kCmdSafeSearch, 0);
}

intptr_t CMovieEditorDlg::HandleMessage(const platform::Message& m) {
  intptr_t result = 0;
  switch (m.message) {
    case UM_LOADING_OPEN: view_.OpenLoading(); return 0;
    case UM_LOADING_CLOSE: view_.CloseLoading(); return 0;
    case kCommandMessage:
      if (m.wparam == kCmdSafeSearch) TitleSeek();
      else Command(static_cast<int>(m.wparam));
      return 0;
    default: playback_->HandleWindowMessage(m, &result); return result;
  }
}

void CMovieEditorDlg::TitleSeek() {
  if (!playback_->IsOpen()) return;
  playback_->RunTitleSeek(range_.title);
  // A failed seek has closed the playback; the editor stays without a disc.
  ShowDisc(playback_->IsOpen());
  if (playback_->IsOpen()) view_.SetPlaying(playback_->State() == kCorePlaying);
}

void CMovieEditorDlg::ShowDisc(bool open) {
  view_.ShowVideo(open);
  view_.SetPlaying(open);
  view_.EnableOk(open);
}

void CMovieEditorDlg::ShowStart() {
  view_.SetTimeField(kIdEditorStart, FormatClock(start_));
  view_.SetTimeField(kIdEditorLength, FormatClock(end_ - start_));
}

void CMovieEditorDlg::ShowEnd() {
  view_.SetTimeField(kIdEditorEnd, FormatClock(end_));
  view_.SetTimeField(kIdEditorLength, FormatClock(end_ - start_));
}

void CMovieEditorDlg::ShowPosition() { view_.SetTimeField(kIdEditorPosition, FormatClock(position_)); }

void CMovieEditorDlg::Command(int id) {
  switch (id) {
    case kIdEditorPlay: PlayPause(); break;
    case kIdEditorMarkIn: MarkIn(); break;
    case kIdEditorMarkOut: MarkOut(); break;
    case kIdEditorReset: Reset(); break;
    case kIdEditorOk: Ok(); break;
    case kIdEditorCancel: Cancel(); break;
    default: break;
  }
}

// The playing position in whole seconds of real time (the frames of the
// time code are left out), unless the user is dragging the slider.
void CMovieEditorDlg::OnTimeUpdate() {
  if (dragging_) return;
  const double tenths = TimecodeWholeSeconds(playback_->CurrentTime(), playback_->TimecodeRate()) * 10.0;
  position_ = tenths / 10;
  view_.Slider().SetPosition(tenths);
  view_.RepaintSlider();
  ShowPosition();
}

void CMovieEditorDlg::RangeChanging(int bits) {
  const CMovieEditSlider& slider = view_.Slider();
  if ((bits & kRangeLeft) && std::fabs(slider.Left() / 10 - start_) > kChangeLimit) {
    start_ = slider.Left() / 10;
    ShowStart();
  }
  if ((bits & kRangeRight) && std::fabs(slider.Right() / 10 - end_) > kChangeLimit) {
    end_ = slider.Right() / 10;
    ShowEnd();
  }
  if ((bits & kRangePosition) && std::fabs(slider.Position() / 10 - position_) > kChangeLimit) {
    position_ = slider.Position() / 10;
    ShowPosition();
  }
  // Time updates leave the pointer alone while a drag runs; a press that
  // grabbed nothing starts none (and no RANGE_CHANGED would end it).
  dragging_ = slider.Dragging();
}

// The end of a drag: the marks take the slider's values, and the title
// plays on from the pointer's whole second.
void CMovieEditorDlg::RangeChanged(int part) {
  const CMovieEditSlider& slider = view_.Slider();
  if (part & kRangeLeft) {
    start_ = slider.Left() / 10;
    ShowStart();
  }
  if (part & kRangeRight) {
    end_ = slider.Right() / 10;
    ShowEnd();
  }
  position_ = slider.Position() / 10;
  if (domain_ == kTitleDomain && playback_->IsOpen())
    playback_->PlayTime(SecondsToTimecode(std::floor(position_), playback_->TimecodeRate()), false);
  ShowPosition();
  dragging_ = false;
}

void CMovieEditorDlg::MarkIn() {
  if (!(end_ > position_)) return;
  start_ = position_;
  view_.Slider().SetLeft(position_ * 10);
  view_.RepaintSlider();
  ShowStart();
}

void CMovieEditorDlg::MarkOut() {
  if (!(start_ < position_)) return;
  end_ = position_;
  view_.Slider().SetRight(position_ * 10);
  view_.RepaintSlider();
  ShowEnd();
}

void CMovieEditorDlg::Reset() {
  position_ = start_ = range_.originalStart;
  end_ = range_.originalEnd;
  CMovieEditSlider& slider = view_.Slider();
  slider.SetLeft(start_ * 10);
  slider.SetRight(end_ * 10);
  slider.SetPosition(position_ * 10);
  view_.RepaintSlider();
  ShowStart();
  ShowEnd();
  ShowPosition();
}

void CMovieEditorDlg::PlayPause() {
  if (Recording() || Busy()) return;
  const int state = playback_->State();
  if (state == kCorePlaying) {
    playback_->Pause();
    view_.SetPlaying(false);
  } else if (state == kCoreStopped || state == kCorePaused) {
    playback_->Play();
    view_.SetPlaying(true);
  }
}

void CMovieEditorDlg::ClosePlayback() {
  if (Busy()) return;
  if (!Recording()) {
    OnTimeUpdate();
    playback_->Close();
  }
  ShowDisc(false);
}

void CMovieEditorDlg::Ok() {
  if (Busy()) return;
  if (end_ == start_) {
    view_.Tell(kStartEqualsEnd, kMovieEditorCaption, PromptIcon::kInformation);
    return;
  }
  ClosePlayback();
  view_.EndDialog(true);
}

// Cancel and the close box. Without a disc (it could not be opened, or its
// title could not be reached) there is nothing to close and the editor
// simply ends.
void CMovieEditorDlg::Cancel() {
  if (playback_->SeekPending()) return;
  ClosePlayback();
  view_.EndDialog(false);
}

}  // namespace tarn
