#include "convert/encoder_callbacks.h"

#include <chrono>

#include "convert/encoder_feed.h"
#include "convert/frame_exchange.h"
#include "convert/job_range.h"
#include "jobs/rip_job.h"
#include "platform/message_queue.h"
#include "playback/clock_mode.h"
#include "playback/core_position.h"

namespace tarn {
namespace {

// The process-wide records as the encoder's callbacks see them.
class ProcessEncoderEnvironment : public EncoderEnvironment {
 public:
  bool StopRequested() override { return Conversion().stopRequest.load() != 0; }
  void RequestStop() override { Conversion().stopRequest = 1; }
  bool LeftJobTitle() override {
    const CorePosition& p = CurrentCorePosition();
    const ConversionState& cs = Conversion();
    return p.title.load() != static_cast<uint32_t>(cs.startTitle.load()) || p.domain.load() != cs.startDomain.load();
  }
  int32_t CurrentSeconds() override { return Progress().currentSeconds.load(); }
  int32_t EndSeconds() override { return Progress().endSeconds.load(); }
  void EnterRecordMode() override {
    if (CurrentCorePosition().exists.load()) SetClockMode(2);
  }
  void NudgeClock() override { JumpClockToNextAdvise(); }
  void PumpMessages() override { platform::PumpMessages(); }
  // Every wait of the feed (the 2 ms steps of a request, the 10 and 100 ms
  // steps of the start) ends as soon as the engine stores, or the feed
  // takes, a picture or audio: the encoder never sits out the rest of a
  // step after its material arrived. The loops re-check their conditions
  // and time-outs after each wait, so nothing else changes.
  void Sleep(int milliseconds) override { Exchange().WaitForChange(Exchange().Changes(), milliseconds); }
  int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void VideoSize(int32_t& width, int32_t& height) override {
    width = CurrentCorePosition().width.load();
    height = CurrentCorePosition().height.load();
  }
  void DisplayAspect(uint32_t& x, uint32_t& y) override {
    x = CurrentCorePosition().aspectX.load();
    y = CurrentCorePosition().aspectY.load();
  }
  int32_t LengthSeconds() override { return Progress().lengthSeconds.load(); }
};

EncoderFeed& ProcessFeed() {
  static ProcessEncoderEnvironment* environment = new ProcessEncoderEnvironment;
  static EncoderFeed* feed = new EncoderFeed(Exchange(), CurrentJobRange(), *environment);
  return *feed;
}

}  // namespace

extern "C" int FetchMediaInfo(MediaInfo* info) { return ProcessFeed().FetchMediaInfo(info); }

extern "C" int SupplyVideoFrame(VideoRequest* request, unsigned char* destination) {
  return ProcessFeed().SupplyVideoFrame(request, destination);
}

extern "C" int SupplyAudio(void* /*ignored*/, unsigned char* destination, AudioRequest* request) {
  return ProcessFeed().SupplyAudio(destination, request);
}

extern "C" int StopTest() { return ProcessFeed().StopTest(); }

extern "C" void EncoderLog(const char* text) { ProcessFeed().EncoderLog(text); }

}  // namespace tarn
