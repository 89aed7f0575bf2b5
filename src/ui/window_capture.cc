/*
 * Supplies the disc-open sequence with the engine's frame callbacks and scratch buffers, and waits
 * for the navigator's first position reports before a posted title seek runs.
 */
#include "ui/window_capture.h"

#include "convert/capture_callbacks.h"
#include "convert/frame_exchange.h"
#include "platform/message_queue.h"
#include "playback/core_position.h"
#include "playback/current_core.h"
#include "ui/ripper_services.h"

namespace tarn {

CaptureHooks WindowCaptureHooks() {
  CaptureHooks capture;
  capture.resetExchange = &ResetExchange;
  capture.video = &OnVideoFrame;
  capture.audio = &OnAudioBlock;
  capture.videoScratch = VideoScratch();
  capture.audioScratch = AudioScratch();
  return capture;
}

void LetFirstNavigatorReportsIn() {
  auto settled = [] {
    const CorePosition& p = CurrentCorePosition();
    // Settled means a domain has been reported and, inside the title domain, a title as well; any
    // other domain needs no title.
    return p.domain != 0 && (p.domain != kTitleDomain || p.title != 0);
  };
  for (int i = 0; i < 200 && CurrentCore() && !settled(); ++i) platform::PumpingSleep(10);
}

}  // namespace tarn
