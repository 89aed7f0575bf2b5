#pragma once
// The stop procedure a window runs on the user's stop or on UM_STOP_CONVERT,
// the one both the title ripper's batch and the player/recorder use: ask the
// conversion to finish, wait (handling the thread's messages) until the
// encoder has returned, put the clock back to real time, clear the
// recording flag and close the player.
#include <functional>

namespace tarn {

enum class StopCaller { kTitleRipper, kPlayerRecorder };

// The window's side of the procedure. Every step may be left empty.
struct StopProcedureWindow {
  // Whether the window's player is open; empty: a current core exists. The
  // title ripper puts the clock and the recording flag back and closes the
  // player only while it is open (with no player the ripper thread is past
  // its encode and clears the flag itself); the player/recorder always does.
  std::function<bool()> playerOpen;
  // Switches the virtual clock's mode; empty: the current core's clock.
  std::function<void(int mode)> setClockMode;
  // The window's stop with its player; runs after the recording flag is
  // cleared, so it stops the preview and destroys the core.
  std::function<void()> closePlayer;
};

// Nothing when no recording runs. The title ripper logs "Src list window
// try to stop convert" before and "DVD player window stop convert" after the
// wait.
void RunStopProcedure(StopCaller caller, const StopProcedureWindow& window);

}  // namespace tarn
