// The engine under the host's virtual clock in record mode: the clock only
// moves when captured pictures pull it (AdjustToSample) and when the encoder
// side, waiting for material, jumps it to the next advise. Playback must run
// on that alone, as fast as the capture side takes it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "playback/current_core.h"
#include "playback/virtual_clock.h"
#include "tarnplayer_engine_harness.h"

namespace tarnplayer::test {
namespace {

constexpr int64_t kSecond = 10000000;

std::atomic<tarn::CVirtualClock*> g_clock{nullptr};

void AdjustClock(int64_t streamTime, int64_t start) {
  if (tarn::CVirtualClock* clock = g_clock.load()) clock->AdjustToSample(streamTime, start);
}

// Plays a title in record mode: the clock moves only as the captured
// pictures pull it and as an encoder side, always waiting for material,
// jumps it to the next advise.
class EngineRecordTest : public EngineTest {
 protected:
  void StartRecording(const char* disc, uint32_t title) {
    // SetMode only asks whether a core exists; no core is needed otherwise.
    alignas(16) static char fakeCore[64];
    tarn::SetCurrentCore(reinterpret_cast<tarn::CDvdMpcCore*>(fakeCore));
    recordClock_ = new tarn::CVirtualClock;  // the graph holds it and frees it at close
    ASSERT_TRUE(graph_.Open(library_, DiscPath(disc)));
    opened_ = true;
    recorder_.events = graph_.events;
    ASSERT_EQ(graph_.filter->SetSyncSource(recordClock_), S_OK);
    ASSERT_EQ(recordClock_->SetMode(2), 1);
    g_clock = recordClock_;
    recorder_.pictureHook = AdjustClock;
    ASSERT_EQ(library_.play(OnVideo, OnAudio, videoScratch_.data(), audioScratch_.data()), 1);
    ASSERT_EQ(graph_.dvd->PlayTitle(title, DVD_CMD_FLAG_Block, nullptr), S_OK);
    ASSERT_EQ(graph_.control->Run(), S_OK);
    encoding_ = true;
    encoder_ = std::thread([this] {
      while (encoding_) {
        recordClock_->JumpToNextAdvise();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }

  void StopEncoder() {
    encoding_ = false;
    if (encoder_.joinable()) encoder_.join();
    recorder_.pictureHook = nullptr;
  }

  void TearDown() override {
    StopEncoder();
    Close();
    g_clock = nullptr;
    tarn::SetCurrentCore(nullptr);
    EngineTest::TearDown();
  }

  tarn::CVirtualClock* recordClock_ = nullptr;
  std::atomic<bool> encoding_{false};
  std::thread encoder_;
};

TEST_F(EngineRecordTest, RecordModeClockDrivenByCaptureAndEncoderJumpsPlaysFasterThanRealTime) {
  auto begin = std::chrono::steady_clock::now();
  StartRecording("feature/", 1);
  bool reached = WaitForPictureAt(20 * kSecond, 19000);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  StopEncoder();
  ASSERT_TRUE(reached);
  EXPECT_LT(wall, 20.0);  // 20 s of title in less than real time, even under a sanitizer
  auto pictures = Pictures(recorder_.Snapshot());
  for (size_t i = 1; i < pictures.size(); ++i) ASSERT_EQ(pictures[i].start - pictures[i - 1].start, 400000);
  // Every picture came with the same stream time: no flush happened.
  EXPECT_EQ(pictures.front().streamTime, pictures.back().streamTime);
}

// A recording stops when the title's end is reported. The sound thread can
// lag the pictures (here it dawdles over every packet), so the end is
// reported only once the title's sound is out too: none of it comes after.
TEST_F(EngineRecordTest, ATitlesEndIsReportedOnlyOnceItsSoundIsOut) {
  setenv("TARN_TEST_AUDIO_ITEM_DELAY_MS", "5", 1);
  StartRecording("short/", 2);
  unsetenv("TARN_TEST_AUDIO_ITEM_DELAY_MS");
  const bool ended = WaitForEvent(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Stop, 30000);
  StopEncoder();
  ASSERT_TRUE(ended);
  auto log = recorder_.Snapshot();
  const int end = FindEvent(log, EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Stop);
  const std::vector<Happening> before(log.begin(), log.begin() + end);
  // The title is 30.00 s: its sound came whole (but for the last frames the
  // decoder keeps), and all of it before the end was reported.
  EXPECT_GT(AudioLength(before), 30 * kSecond - kSecond / 4);
  EXPECT_EQ(AudioLength(before), AudioLength(log));
}

}  // namespace
}  // namespace tarnplayer::test
