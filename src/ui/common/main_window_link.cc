/*
 * The window side of the controller handshake: the queue's handler stores the controller id from
 * UM_SET_SERVER_THREAD, and quit and switch requests post to that id.
 */
#include "ui/common/main_window_link.h"

#include "app/log.h"
#include "app/user_messages.h"
#include "platform/named_event.h"

namespace tarn {

const char* InitEventName(MainWindowKind kind) {
  return kind == MainWindowKind::kTitleRipper ? kRipperInitEventName : kPlayerInitEventName;
}

MainWindowLink::MainWindowLink(MainWindowKind kind)
    : kind_(kind), queue_([this](const platform::Message& m) { return Handle(m); }) {}

void MainWindowLink::SignalReady() {
  if (auto event = platform::NamedEvents::Open(InitEventName(kind_))) event->Set();
}

intptr_t MainWindowLink::Handle(const platform::Message& message) {
  // Returns 0 for any other message; a zero id is still taken, so later requests return false.
  if (message.message != UM_SET_SERVER_THREAD) return 0;
  serverThread_ = static_cast<platform::QueueId>(message.wparam);
  if (serverThread_ == 0) Log(1, "Get server thread id error!\n");
  return 1;
}

bool MainWindowLink::RequestQuit() {
  if (serverThread_ == 0) return false;
  const bool posted = platform::PostToQueue(serverThread_, UM_APP_QUIT, UM_APP_QUIT, 0);
  // Cleared even when posting fails, so a second quit request returns false.
  serverThread_ = 0;
  return posted;
}

bool MainWindowLink::RequestSwitch() {
  if (serverThread_ == 0) return false;
  return platform::PostToQueue(serverThread_, UM_SWITCH_WINDOW, UM_SWITCH_WINDOW, 0);
}

}  // namespace tarn
