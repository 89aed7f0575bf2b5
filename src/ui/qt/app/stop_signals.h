#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a call on the GUI thread, so the
// program ends as when the user closes its window (settings saved). The
// handler only writes a byte to a pipe that the event loop watches.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tarn::qt {

class StopSignals : public QObject {
  Q_OBJECT

 public:
  explicit StopSignals(std::function<void(int signal)> onStop, QObject* parent = nullptr);
  ~StopSignals() override;

 private:
  std::function<void(int)> onStop_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tarn::qt
