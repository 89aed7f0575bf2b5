#pragma once
// What every window that opens a disc for playing hands the open sequence,
// and the wait that follows it: the engine's frame callbacks (the engine
// delivers no picture without them; they capture only while a job records)
// with the frame exchange's reset, and letting the navigator's first
// reports in before the window's posted title seek runs.
#include "dvd/open_disc_playback.h"

namespace tarn {

// OnVideoFrame, OnAudioBlock and their scratch buffers, with ResetExchange.
CaptureHooks WindowCaptureHooks();

// The navigator's first reports (domain, title) come from the engine's
// threads; on the platform the title seek was written for they are queued
// before the seek command the window posts runs. Handles the thread's
// messages until they are in (at most 2 s) or the core is gone.
void LetFirstNavigatorReportsIn();

}  // namespace tarn
