/*
 * Drives the stop through the shared ConversionState. The stop request is raised first and
 * encodeDone is then polled every 50 while messages are pumped, so the recording flag is cleared
 * only after the encoder has returned.
 */
#include "convert/stop_procedure.h"

#include "app/log.h"
#include "jobs/rip_job.h"
#include "playback/clock_mode.h"
#include "playback/core_position.h"
#include "platform/message_queue.h"

namespace tarn {

void RunStopProcedure(StopCaller caller, const StopProcedureWindow& window) {
  ConversionState& state = Conversion();
  if (state.recording.load() == 0) return;
  const bool ripper = caller == StopCaller::kTitleRipper;
  if (ripper) Log(kLogInfo, "Src list window try to stop convert\n");
  state.stopRequest = 1;
  while (state.encodeDone.load() == 0) platform::PumpingSleep(50);
  if (ripper) Log(kLogInfo, "DVD player window stop convert\n");
  const bool playerOpen =
      window.playerOpen ? window.playerOpen() : CurrentCorePosition().exists.load() != 0;
  // A ripper with no open player returns here and leaves the clock and the recording flag
  // untouched.
  if (ripper && !playerOpen) return;
  if (window.setClockMode) window.setClockMode(0);
  else SetClockMode(0);
  state.recording = 0;
  if (window.closePlayer) window.closePlayer();
}

}  // namespace tarn
