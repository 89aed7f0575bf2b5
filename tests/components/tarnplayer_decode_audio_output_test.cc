// AudioOutput on SDL's dummy driver: opens without a sound device, keeps its
// queue at half a second however fast blocks come, and clears it; a muted
// output starts nothing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio_output.h"

namespace tarnplayer {
namespace {

constexpr size_t kHalfSecondBytes = 48000 / 2 * 4;

TEST(AudioOutput, QueueNeverPassesHalfASecond) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioOutput output;
  ASSERT_TRUE(output.Open());
  output.SetVolume(-600);
  std::vector<int16_t> block(4800 * 2, 1000);  // 0.1 s
  for (int i = 0; i < 20; ++i) {
    output.Play(block.data(), 4800);
    EXPECT_LE(output.QueuedBytes(), kHalfSecondBytes);
  }
  EXPECT_GE(output.QueuedBytes(), kHalfSecondBytes - 4800 * 4 * 2);  // it did fill up
  // One block longer than the cap keeps only half a second.
  output.Clear();
  EXPECT_EQ(output.QueuedBytes(), 0u);
  std::vector<int16_t> big(48000 * 2, 1000);
  output.Play(big.data(), 48000);
  EXPECT_LE(output.QueuedBytes(), kHalfSecondBytes);
  // Several threads may play and clear at once.
  std::thread other([&] {
    for (int i = 0; i < 50; ++i) output.Play(block.data(), 4800);
  });
  for (int i = 0; i < 50; ++i) {
    output.Clear();
    EXPECT_LE(output.QueuedBytes(), kHalfSecondBytes);
  }
  other.join();
  output.Close();
  EXPECT_EQ(output.QueuedBytes(), 0u);
  output.Play(block.data(), 4800);  // closed: ignored
  // It opens again after a close.
  ASSERT_TRUE(output.Open());
  output.Close();
}

// A driver that cannot start makes it fall back to the dummy driver.
TEST(AudioOutput, FallsBackToTheDummyDriver) {
  // Only meaningful while nothing else in the process holds SDL audio started.
  const bool sdlIdle = SDL_WasInit(SDL_INIT_AUDIO) == 0;
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioOutput output;
  EXPECT_TRUE(output.Open());
  std::vector<int16_t> block(4800 * 2, 1000);
  output.Play(block.data(), 4800);  // the first audible block opens the device
  EXPECT_TRUE(output.DeviceOpen());
  if (sdlIdle) {
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  }
  // The environment, which other threads may read, is not touched.
  EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "no-such-driver");
  output.Close();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A conversion plays muted from the start: neither the sound system nor a
// device starts, so closing waits for no device to drain and no driver to
// end; sound opens them when it becomes audible, and a close ends them.
TEST(AudioOutput, OnlyAudibleSoundOpensTheDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const bool sdlIdle = SDL_WasInit(SDL_INIT_AUDIO) == 0;
  AudioOutput output;
  ASSERT_TRUE(output.Open());
  output.SetVolume(-10000);
  std::vector<int16_t> block(4800 * 2, 1000);
  for (int i = 0; i < 3; ++i) output.Play(block.data(), 4800);
  EXPECT_FALSE(output.DeviceOpen());
  EXPECT_EQ(output.QueuedBytes(), 0u);
  if (sdlIdle) {
    // Not even the sound system starts: ending a driver can take 100 ms.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  }
  output.SetVolume(-600);
  output.Play(block.data(), 4800);
  EXPECT_TRUE(output.DeviceOpen());
  EXPECT_GT(output.QueuedBytes(), 0u);
  // Muted again, an open device keeps playing (silence) as before.
  output.SetVolume(-10000);
  output.Play(block.data(), 4800);
  EXPECT_TRUE(output.DeviceOpen());
  output.Close();
  EXPECT_FALSE(output.DeviceOpen());
  output.SetVolume(0);
  output.Play(block.data(), 4800);  // closed: ignored, nothing opens
  EXPECT_FALSE(output.DeviceOpen());
}

TEST(AudioOutput, VolumeIsGainInHundredthsOfDecibels) {
  EXPECT_EQ(VolumeGainQ15(0), 32768);
  EXPECT_EQ(VolumeGainQ15(100), 32768);
  EXPECT_EQ(VolumeGainQ15(-10000), 0);
  EXPECT_EQ(VolumeGainQ15(-20000), 0);
  EXPECT_NEAR(VolumeGainQ15(-600), 32768 * std::pow(10.0, -0.3), 1.0);   // -6 dB: about half
  EXPECT_NEAR(VolumeGainQ15(-2000), 3277, 1.0);                          // -20 dB: a tenth
}

}  // namespace
}  // namespace tarnplayer
