#pragma once
// A small HTTP server on a free port of 127.0.0.1 for the update check's
// tests: it answers every request with one status and body, or accepts
// and never says a word (a server that hangs), or announces the whole body
// and breaks off after part of it. It records the requests and whether a
// silent connection was closed by the client.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarn::test {

class LoopbackHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool silent = false;
    int cutAfter = -1;  // >= 0: close after this many bytes of the body
  };

  explicit LoopbackHttpServer(Answer answer);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:PORT/".
  std::string Address() const;
  // The requests as received (request line and headers).
  std::vector<std::string> Requests() const;
  // How many silent connections the client has closed (given up).
  int ClosedByClient() const { return closedByClient_.load(); }

 private:
  void Serve();
  void WatchSilent();

  Answer answer_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> closedByClient_{0};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<int> silent_;
};

}  // namespace tarn::test
