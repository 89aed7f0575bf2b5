#pragma once
// The player/recorder's conversion side on the real parts: the free-space
// question through the window's prompt, the encoder library, the frame
// exchange, the recorder thread and the shutdown.
#include <atomic>
#include <thread>

#include "app/user_prompt.h"
#include "platform/message_queue.h"
#include "ui/player_recorder/player_services.h"

namespace tarn {

class RecorderDriver final : public IRecorderDriver {
 public:
  explicit RecorderDriver(UserPrompt& prompt) : prompt_(prompt) {}
  ~RecorderDriver() override;  // waits for a recorder thread that still runs
  // The window's queue the recorder thread reports to.
  void Bind(const platform::MessageQueue* window) { window_ = window; }

  int CheckFreeSpace(double estimateMB, const std::string& folder) override;
  int LoadEncoderLibrary() override;
  void UnloadEncoderLibrary() override;
  void ResetExchange() override;
  void StartRecorderThread() override;
  void ShutdownComputer() override;

  // Waits (handling the calling thread's messages) until the last recorder
  // thread has ended.
  void WaitForThread();

 private:
  UserPrompt& prompt_;
  const platform::MessageQueue* window_ = nullptr;
  std::thread thread_;
  std::atomic<bool> threadEnded_{true};
};

}  // namespace tarn
