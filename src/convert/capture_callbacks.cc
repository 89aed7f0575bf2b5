/*
 * Connects the capture's C entry points for video frames and audio blocks to one process-wide
 * TimestampRepair. That repair reads player, conversion and progress state through
 * ProcessCaptureEnvironment, which forwards each query to the shared atomic records and platform
 * calls. Both callbacks go through ProcessRepair, so they share one repair with its frame exchange
 * and job range.
 */
#include "convert/capture_callbacks.h"

#include <chrono>

#include "app/settings.h"
#include "convert/frame_exchange.h"
#include "convert/job_range.h"
#include "jobs/rip_job.h"
#include "convert/timestamp_repair.h"
#include "platform/message_queue.h"
#include "playback/clock_mode.h"
#include "playback/core_position.h"
#include "playback/seek_state.h"

namespace tarn {
namespace {

// The core domain value that LeftJobTitle counts as being inside a title.
constexpr int32_t kTitleDomain = 4;

// The process-wide records as the capture callbacks see them.
class ProcessCaptureEnvironment : public CaptureEnvironment {
 public:
  bool Recording() override { return Conversion().recording.load() != 0; }
  bool StopRequested() override { return Conversion().stopRequest.load() != 0; }
  int ClockMode() override { return GetClockMode(); }
  bool SeekPending() override { return tarn::SeekPending().load() != 0; }
  // True once the core leaves that domain or plays a title other than the job's start title.
  bool LeftJobTitle() override {
    const CorePosition& p = CurrentCorePosition();
    return p.domain.load() != kTitleDomain ||
           p.title.load() != static_cast<uint32_t>(Conversion().startTitle.load());
  }
  int32_t CurrentSeconds() override { return Progress().currentSeconds.load(); }
  int32_t EndSeconds() override { return Progress().endSeconds.load(); }
  int32_t DisplayVideoWhenConvert() override { return Settings().displayVideoWhenConvert; }
  void ReportToClock(int64_t streamTime, int64_t start) override { AdjustClockToSample(streamTime, start); }
  // Sleeps 10 ms while still pumping messages.
  void WaitForRoom() override { platform::PumpingSleep(10); }
  void PumpMessages() override { platform::PumpMessages(); }
  // The steady clock keeps wall-clock changes out of the measured intervals.
  int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

TimestampRepair& ProcessRepair() {
  // Built on the first callback and allocated with new, so no static destructor runs at exit.
  static ProcessCaptureEnvironment* environment = new ProcessCaptureEnvironment;
  static TimestampRepair* repair = new TimestampRepair(Exchange(), CurrentJobRange(), *environment);
  return *repair;
}

}  // namespace

extern "C" int OnVideoFrame(int width, int height, int64_t streamTime, int64_t start, int64_t stop,
                            unsigned char* pixels) {
  return ProcessRepair().OnVideoFrame(width, height, streamTime, start, stop, pixels);
}

extern "C" int OnAudioBlock(int channels, int sampleRate, int samplesPerChannel, int64_t start,
                            unsigned char* samples) {
  return ProcessRepair().OnAudioBlock(channels, sampleRate, samplesPerChannel, start, samples);
}

}  // namespace tarn
