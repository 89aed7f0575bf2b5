#pragma once
// The status a running conversion shows while playback moves on: once per
// 5 seconds of playback the rip progress record takes the new position, and
// the progress bar and the status line ("Total time: ...; Elapsed Time:
// ...; Finished 12.34%;") are computed from it. Both main windows use it
// from their time update.
#include <cstdint>
#include <functional>
#include <string>

#include "app/user_prompt.h"
#include "jobs/timecode.h"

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

}  // namespace tarn
