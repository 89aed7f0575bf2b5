/*
 * Builds the viewer's socket address and moves whole messages over the connection within
 * deadlines. WriteFully and ReadFully share TransferFully, which waits with WaitFor and then does
 * one non-blocking send or recv at a time. The 4-byte reply helpers sit on top of them and use the
 * little-endian integer coding of the log record.
 */
#include "logwire/log_socket.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "logwire/log_record.h"

namespace tarn {
namespace {

int64_t NowMs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits for `events` on `fd` until `deadline`; false on time-out or error.
bool WaitFor(int fd, short events, int64_t deadline) {
  for (;;) {
    // The time left is worked out again each round, so retries after EINTR do not stretch the
    // deadline.
    int64_t left = deadline - NowMs();
    if (left < 0) left = 0;
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    // Hang-up and error also count as ready, so the following send or recv reports the failure
    // instead of waiting out the deadline.
    if (r > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

LogSocketAddress LogSocketAddressFor(const std::string& settingsFolder) {
  LogSocketAddress a;
  a.addr.sun_family = AF_UNIX;
  std::string path = settingsFolder + kLogSocketFileName;
  // Strictly less, so the terminating NUL fits too; the length counts that NUL.
  if (path.size() < sizeof a.addr.sun_path) {
    std::memcpy(a.addr.sun_path, path.c_str(), path.size() + 1);
    a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    a.display = path;
    return a;
  }
  // Too long for a path: an abstract name keyed by the folder (FNV-1a).
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : settingsFolder) hash = (hash ^ c) * 1099511628211ull;
  char name[64];
  int n = std::snprintf(name, sizeof name, "tarn-orvane-log-%016llx", static_cast<unsigned long long>(hash));
  // An abstract name starts with a NUL byte, and its length covers exactly the name bytes after
  // it, with no terminator.
  a.addr.sun_path[0] = '\0';
  std::memcpy(a.addr.sun_path + 1, name, static_cast<size_t>(n));
  a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  a.abstractName = true;
  a.display = std::string("@") + name;
  return a;
}

int ConnectLogSocket(const LogSocketAddress& address) {
  return ConnectLogSocket(address.addr, address.length);
}

int ConnectLogSocket(const sockaddr_un& addr, socklen_t length) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int r;
  do {
    r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), length);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    int e = errno;
    ::close(fd);
    // close may change errno, so the connect error is put back for the caller.
    errno = e;
    return -1;
  }
  return fd;
}

namespace {

// Moves `size` bytes through `fd` before the deadline, one non-blocking
// `step` (a send or a receive of what is left, from offset `done`) each time
// `fd` is ready for `events`. A step that moves nothing means the other side
// closed.
template <typename Step>
bool TransferFully(int fd, short events, size_t size, int timeoutMs, Step step) {
  // One deadline covers the whole transfer, not each step.
  const int64_t deadline = NowMs() + timeoutMs;
  size_t done = 0;
  while (done < size) {
    if (!WaitFor(fd, events, deadline)) return false;
    const ssize_t n = step(done);
    if (n == 0) return false;
    if (n < 0) {
      // A step that would block goes back to waiting for readiness.
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFully(int fd, const void* data, size_t size, int timeoutMs) {
  const char* p = static_cast<const char*>(data);
  return TransferFully(fd, POLLOUT, size, timeoutMs,
                       [&](size_t done) { return ::send(fd, p + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT); });
}

bool ReadFully(int fd, void* data, size_t size, int timeoutMs) {
  char* p = static_cast<char*>(data);
  return TransferFully(fd, POLLIN, size, timeoutMs,
                       [&](size_t done) { return ::recv(fd, p + done, size - done, MSG_DONTWAIT); });
}

bool ReadLogReply(int fd, int32_t& reply, int timeoutMs) {
  unsigned char b[4];
  if (!ReadFully(fd, b, sizeof b, timeoutMs)) return false;
  reply = GetInt32Le(b);
  return true;
}

bool WriteLogReply(int fd, int32_t reply, int timeoutMs) {
  unsigned char b[4];
  PutInt32Le(reply, b);
  return WriteFully(fd, b, sizeof b, timeoutMs);
}

}  // namespace tarn
