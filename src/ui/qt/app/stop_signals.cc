/*
 * Uses a self-pipe. The signal handler writes the signal number as one byte into a non-blocking
 * pipe. A socket notifier on the read end then calls onStop on the GUI thread once for each byte
 * read.
 */
#include "ui/qt/app/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace tarn::qt {

namespace {

// The pipe is global because the handler cannot reach the object; it serves one StopSignals at a
// time.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int signal) {
  const unsigned char byte = static_cast<unsigned char>(signal);
  // write is async-signal-safe, and with O_NONBLOCK a full pipe drops the byte instead of blocking
  // the handler.
  [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

StopSignals::StopSignals(std::function<void(int)> onStop, QObject* parent) : QObject(parent), onStop_(std::move(onStop)) {
  // If the pipe cannot be created, no notifier or handlers are installed and the signals keep
  // their previous action.
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) onStop_(byte);
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
  // Default actions are restored before the pipe closes, so a late signal does not reach a closed
  // descriptor.
  for (int signal : kSignals) std::signal(signal, SIG_DFL);
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

}  // namespace tarn::qt
