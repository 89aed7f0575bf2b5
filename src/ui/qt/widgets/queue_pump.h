#pragma once
// Lets Qt's event loop handle the messages of our queues: when a message is
// queued for the GUI thread, a pump of that thread's messages is scheduled
// on the loop, so posted messages need no timer to be seen.
#include <functional>

namespace tarn::qt {

// A wake hook for MessageQueue::SetWakeHook that schedules one
// platform::PumpMessages() on the application's event loop.
std::function<void()> QtWakeHook();

// One pass of everything pending for the GUI thread: Qt's events, then the
// messages of its queues. What "pump" means on the GUI thread.
void PumpGuiThread();

}  // namespace tarn::qt
