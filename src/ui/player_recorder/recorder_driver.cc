/*
 * Adapts the recorder interface to the conversion library's free functions, with the window's
 * prompt passed to the free-space question, and owns the recorder thread, which is joined before a
 * new one starts and on destruction.
 */
#include "ui/player_recorder/recorder_driver.h"

#include "convert/computer_shutdown.h"
#include "convert/conversion_driver.h"
#include "convert/encoder_library.h"
#include "convert/free_space.h"
#include "convert/frame_exchange.h"

namespace tarn {

RecorderDriver::~RecorderDriver() { WaitForThread(); }

int RecorderDriver::CheckFreeSpace(double estimateMB, const std::string& folder) {
  return tarn::CheckFreeSpace(estimateMB, folder, prompt_);
}

int RecorderDriver::LoadEncoderLibrary() { return tarn::LoadEncoderLibrary(); }

void RecorderDriver::UnloadEncoderLibrary() {
  if (EncoderLibraryLoaded()) tarn::UnloadEncoderLibrary();
}

void RecorderDriver::ResetExchange() { tarn::ResetExchange(); }

void RecorderDriver::StartRecorderThread() {
  // Assigning to a std::thread that is still joinable terminates the program, so the previous run
  // is joined first.
  WaitForThread();
  ConversionJobContext context;
  context.window = window_;
  // Cleared before the start so a later WaitForThread keeps pumping messages until this run sets
  // it.
  threadEnded_ = false;
  thread_ = std::thread([this, context = std::move(context)] {
    RecorderThreadMain(context);
    threadEnded_ = true;
  });
}

void RecorderDriver::WaitForThread() {
  if (!thread_.joinable()) return;
  // The thread may still send to this thread's queues before it ends.
  while (!threadEnded_) platform::PumpingSleep(10);
  thread_.join();
}

void RecorderDriver::ShutdownComputer() { tarn::ShutdownComputer(); }

}  // namespace tarn
