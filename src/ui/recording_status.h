#pragma once
// The status a running conversion shows while playback moves on: once per
// 5 seconds of playback the rip progress record takes the new position, and
// the progress bar and the status line ("Total time: ...; Elapsed Time:
// ...; Finished 12.34%;") are computed from it. Both main windows use it
// from their time update, and hand the conversion's dialog messages (the
// cancel questions, the progress dialog) to the one handler here.
#include <cstdint>
#include <functional>
#include <string>

#include "app/user_messages.h"
#include "app/user_prompt.h"
#include "jobs/timecode.h"
#include "platform/message_queue.h"

namespace tarn {

// "hh:mm:ss" of whole seconds (negative counts as 0).
std::string Hms(int64_t seconds);

// False when less than 5 seconds of playback passed since the last status
// (nothing changes then); otherwise the record is updated and the bar's
// percent and the status line are returned.
bool RecordingStatusDue(const DVD_HMSF_TIMECODE& now, int rate, int* percent, std::string* line);

// UM_CONFIRM_CANCEL_RECORD: the progress dialog's Cancel during a
// recording asks "Are you sure to cancel record?" (caption "Query"); Yes
// runs the window's `stop` and answers 0, No answers 1 and the recording
// goes on.
intptr_t ConfirmCancelRecord(UserPrompt& prompt, const std::function<void()>& stop);

// UM_CONFIRM_CANCEL_REMUX: while the output is being remuxed, "Are you sure
// to cancel remux?" (caption "Query"); Yes clears the remux-running flag
// and counts as the user's stop.
void ConfirmCancelRemux(UserPrompt& prompt);

// The messages a conversion thread sends its window about the window's
// dialogs, shown on `view` (either main window's view): the two cancel
// questions above (`stop` is the window's stop), UM_PROGRESS_OPEN (wparam
// the caption text or none), UM_PROGRESS_CLOSE and UM_REMUX_PROGRESS (only
// while the progress dialog is open). False for any other message; true
// with the message's answer in `result` otherwise.
template <class View, class StopFn>
bool HandleConversionDialogs(View& view, const platform::Message& m, StopFn&& stop, intptr_t* result) {
  *result = 0;
  switch (m.message) {
    case UM_CONFIRM_CANCEL_RECORD: *result = ConfirmCancelRecord(view, stop); return true;
    case UM_CONFIRM_CANCEL_REMUX: ConfirmCancelRemux(view); return true;
    case UM_PROGRESS_OPEN: view.OpenProgress(m.wparam ? reinterpret_cast<const char*>(m.wparam) : ""); return true;
    case UM_PROGRESS_CLOSE: view.CloseProgress(); return true;
    case UM_REMUX_PROGRESS:
      if (view.ProgressOpen()) view.SetRemuxProgress(static_cast<int>(m.wparam));
      return true;
    default: return false;
  }
}

}  // namespace tarn
