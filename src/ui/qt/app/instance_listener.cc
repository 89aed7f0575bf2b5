/*
 * Connects the single-instance guard's listening descriptor to the Qt event loop: when it turns
 * readable, queued requests go to the handler.
 */
#include "ui/qt/app/instance_listener.h"

#include <QSocketNotifier>

#include "ui/app/instance_guard.h"

namespace tarn::qt {

InstanceListener::InstanceListener(InstanceGuard& guard, RequestHandler handler, QObject* parent)
    : QObject(parent),
      guard_(guard),
      handler_(std::move(handler)),
      notifier_(new QSocketNotifier(guard.ListenFd(), QSocketNotifier::Read, this)) {
  connect(notifier_, &QSocketNotifier::activated, this, [this] { TakeRequests(); });
}

// Loops until TakeRequest returns nothing, so several requests pending at one notification are all
// handled.
void InstanceListener::TakeRequests() {
  while (std::optional<std::string> disc = guard_.TakeRequest()) handler_(*disc);
}

}  // namespace tarn::qt
