#pragma once
// Watches the single-instance socket on the GUI thread: each later start's
// request raises the window and, when it names a disc, opens it there.
#include <QObject>
#include <functional>
#include <string>

class QSocketNotifier;

namespace tarn {
class InstanceGuard;
}

namespace tarn::qt {

class InstanceListener : public QObject {
  Q_OBJECT

 public:
  using RequestHandler = std::function<void(const std::string& disc)>;
  InstanceListener(InstanceGuard& guard, RequestHandler handler, QObject* parent = nullptr);

 private:
  void TakeRequests();

  InstanceGuard& guard_;
  RequestHandler handler_;
  QSocketNotifier* notifier_;
};

}  // namespace tarn::qt
