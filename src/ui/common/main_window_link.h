#pragma once
// A main window's side of the controller protocol. The link owns the queue
// that stands for the window's thread: the controller posts
// UM_SET_SERVER_THREAD there with its own queue id, and the window later
// posts UM_APP_QUIT or UM_SWITCH_WINDOW (with the message number in wparam)
// to that id. SignalReady() sets the window kind's named init event, which
// the controller waits for while it starts the window.
#include <functional>
#include <string>

#include "platform/message_queue.h"

namespace tarn {

// The init events of the two main windows.
inline constexpr const char* kPlayerInitEventName = "TARN_MAIN1_INIT_EVENT_NAME";
inline constexpr const char* kRipperInitEventName = "TARN_MAIN2_INIT_EVENT_NAME";

enum class MainWindowKind { kPlayer = 0, kTitleRipper = 1 };

const char* InitEventName(MainWindowKind kind);

class MainWindowLink {
 public:
  explicit MainWindowLink(MainWindowKind kind);

  MainWindowKind Kind() const { return kind_; }
  // The queue the controller posts UM_SET_SERVER_THREAD to.
  platform::QueueId ThreadQueue() const { return queue_.Id(); }
  // Lets the host's event loop learn that a message is waiting.
  void SetWakeHook(std::function<void()> hook) { queue_.SetWakeHook(std::move(hook)); }

  // Opens the kind's init event and sets it; done early in the window's
  // set-up.
  void SignalReady();

  // The controller's queue id from UM_SET_SERVER_THREAD; 0 before it came or
  // after a quit request.
  platform::QueueId ServerThread() const { return serverThread_; }

  // Posts UM_APP_QUIT (wparam 1127) to the controller and forgets its id.
  // False when the window has no controller id.
  bool RequestQuit();
  // Posts UM_SWITCH_WINDOW (wparam 1128) to the controller.
  bool RequestSwitch();

 private:
  intptr_t Handle(const platform::Message& message);

  MainWindowKind kind_;
  platform::QueueId serverThread_ = 0;
  platform::MessageQueue queue_;
};

}  // namespace tarn
