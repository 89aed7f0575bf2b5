#include "cli/rip_interrupt.h"

#include <csignal>
#include <chrono>

#include "platform/message_queue.h"

namespace tarn::cli {
namespace {

// The number of the signal that stopped the run; 0 while none came.
volatile std::sig_atomic_t g_interrupted = 0;

// The signals that stop the batch: Ctrl-C, a termination request, the
// terminal going away, and a reader of the output that went away (as in
// "rip ... | head -1").
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void OnSignal(int signal) {
  g_interrupted = signal;
  struct sigaction fallback {};
  // A second one ends the program; further writes into a closed pipe only
  // fail, so the stop can still delete the partial output and report.
  fallback.sa_handler = signal == SIGPIPE ? SIG_IGN : SIG_DFL;
  sigaction(signal, &fallback, nullptr);
}

void Install(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

InterruptWatcher::InterruptWatcher(const platform::MessageQueue& window, std::function<void()> onInterrupt) {
  g_interrupted = 0;
  Install(&OnSignal);
  thread_ = std::thread([this, &window, onInterrupt = std::move(onInterrupt)] {
    while (!quit_) {
      if (g_interrupted) {
        calling_ = true;
        if (!quit_) window.SendCall(onInterrupt);
        calling_ = false;
        return;
      }
      // A signal handler can only set a flag, so the watcher looks for it
      // every 50 ms.
      std::unique_lock<std::mutex> lock(quitLock_);
      quitChanged_.wait_for(lock, std::chrono::milliseconds(50), [this] { return quit_.load(); });
    }
  });
}

int InterruptWatcher::Signal() const { return g_interrupted; }

InterruptWatcher::~InterruptWatcher() {
  {
    std::lock_guard<std::mutex> lock(quitLock_);
    quit_ = true;
  }
  quitChanged_.notify_all();
  while (calling_) platform::PumpingSleep(10);
  thread_.join();
  Install(SIG_DFL);
}

}  // namespace tarn::cli
