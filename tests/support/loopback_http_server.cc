#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarn::test {

LoopbackHttpServer::LoopbackHttpServer(Answer answer) : answer_(std::move(answer)) {
  listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname reads back below.
  addr.sin_port = 0;
  // If bind or listen fails, no thread starts and port_ stays 0.
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 8) != 0) return;
  socklen_t len = sizeof addr;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Joining first means Serve has finished with silent_ and listen_ before they are closed here.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (int fd : silent_) ::close(fd);
  ::close(listen_);
}

std::string LoopbackHttpServer::Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::vector<std::string> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// A silent connection that reads as closed has been given up by the client.
void LoopbackHttpServer::WatchSilent() {
  for (auto it = silent_.begin(); it != silent_.end();) {
    pollfd p{*it, POLLIN, 0};
    char byte;
    // A zero timeout keeps the check from blocking; a readable socket whose recv returns 0 or an
    // error has been closed by the client.
    if (::poll(&p, 1, 0) > 0 && ::recv(*it, &byte, 1, MSG_DONTWAIT) <= 0) {
      ::close(*it);
      it = silent_.erase(it);
      ++closedByClient_;
    } else {
      ++it;
    }
  }
}

void LoopbackHttpServer::Serve() {
  while (!stop_) {
    WatchSilent();
    pollfd p{listen_, POLLIN, 0};
    // The 50 ms wait caps how long the destructor waits for stop_ to be seen.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) continue;
    std::string request;
    char buffer[1024];
    // Reading stops once the blank line after the headers has arrived, or after 2 s of silence, so
    // a request body is usually not read.
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd r{fd, POLLIN, 0};
      if (::poll(&r, 1, 2000) <= 0) break;
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    if (answer_.silent) {
      silent_.push_back(fd);
      continue;
    }
    const std::string sent =
        answer_.cutAfter >= 0 ? answer_.body.substr(0, static_cast<size_t>(answer_.cutAfter)) : answer_.body;
    // Content-Length always gives the full body size, even when it is cut. For example, body
    // "abcdef" with cutAfter 2 announces 6 bytes but sends only "ab".
    const std::string reply = "HTTP/1.1 " + std::to_string(answer_.status) + " Answer\r\nContent-Length: " +
                              std::to_string(answer_.body.size()) + "\r\nConnection: close\r\n\r\n" + sent;
    (void)!::write(fd, reply.data(), reply.size());
    ::close(fd);
  }
}

}  // namespace tarn::test
