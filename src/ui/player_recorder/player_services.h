#pragma once
// The player/recorder's conversion side: the free-space question, the
// encoder library, the frame exchange, the recorder thread and the
// shutdown. The playback side is the title ripper's (IRipperPlayback).
#include <string>

namespace tarn {

class IRecorderDriver {
 public:
  virtual ~IRecorderDriver() = default;
  // 0 go on, -1 the user declined (not enough free space for `estimateMB`).
  virtual int CheckFreeSpace(double estimateMB, const std::string& folder) = 0;
  virtual int LoadEncoderLibrary() = 0;  // 0 when it loaded
  virtual void UnloadEncoderLibrary() = 0;
  virtual void ResetExchange() = 0;
  // Starts the recorder thread for the window's queue.
  virtual void StartRecorderThread() = 0;
  virtual void ShutdownComputer() = 0;
};

}  // namespace tarn
