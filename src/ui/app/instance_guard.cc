/*
 * Keeps one process per settings folder. Claim takes an exclusive flock on the lock file and then
 * listens on an abstract local socket derived from the same folder and name. A later process finds
 * the lock taken and calls HandOver, which retries connecting and sends a length-prefixed disc
 * path. The first process calls TakeRequest when ListenFd is readable, reads the path and answers
 * with one byte. The lock is held until the destructor closes its descriptor.
 */
#include "ui/app/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "logwire/log_socket.h"
#include "platform/paths.h"

namespace tarn {

namespace {

// HandOver waits this long for each write and for the answer; TakeRequest uses kRequestReadMs for
// each of its reads and the reply.
constexpr int kAnswerWaitMs = 5000;
constexpr int kRequestReadMs = 1000;
// Requests longer than 64 KiB are refused unanswered, so the sender's read of the answer fails.
constexpr uint32_t kMaxRequest = 64 * 1024;
constexpr char kAnswerOk = 'K';

// An abstract socket name: it vanishes with the process, so a crash leaves
// nothing to clean up. The settings folder keys it, as it keys the lock.
sockaddr_un AddressFor(const std::string& folder, const std::string& name, socklen_t* length) {
  // Each byte of the folder is mixed into a 64-bit value by xor then multiply, so different
  // settings folders give different socket names.
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : folder) hash = (hash ^ c) * 1099511628211ull;
  char text[96];
  int n = std::snprintf(text, sizeof text, "%s%s-%016llx", kInstanceCheckerPrefix, name.c_str(),
                        static_cast<unsigned long long>(hash));
  // snprintf returns the untruncated length, so n is capped to leave room for the leading zero
  // byte.
  n = std::min<int>(n, static_cast<int>(sizeof(sockaddr_un::sun_path)) - 1);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path[0] stays zero from addr{}, which makes the name abstract. Abstract names are
  // delimited by length rather than a terminator, so the length counts exactly the zero byte plus
  // n name bytes.
  std::memcpy(addr.sun_path + 1, text, static_cast<size_t>(n));
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return addr;
}

// errno is read at the call, so it must come straight after the failing call.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

InstanceGuard::InstanceGuard(std::string settingsFolder, std::string applicationName)
    : settingsFolder_(platform::WithTrailingSlash(std::move(settingsFolder))), name_(std::move(applicationName)) {}

InstanceGuard::~InstanceGuard() {
  if (listenFd_ >= 0) ::close(listenFd_);
  // Closing this last descriptor is what lets a later start become first.
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

std::string InstanceGuard::LockPath() const { return settingsFolder_ + kInstanceCheckerPrefix + name_ + ".lock"; }

InstanceGuard::Role InstanceGuard::Claim(std::string* error) {
  if (!platform::MakeFolders(settingsFolder_)) {
    *error = "cannot create the settings folder " + settingsFolder_;
    return Role::kFailed;
  }
  const std::string lockPath = LockPath();
  // O_CLOEXEC keeps programs started from this one from holding the lock descriptor open.
  lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd_ < 0) {
    *error = Errno("cannot open " + lockPath);
    return Role::kFailed;
  }
  // Without blocking, EWOULDBLOCK means another process holds the lock. That is kSecond with an
  // empty error, not a failure.
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    const bool taken = errno == EWOULDBLOCK;
    *error = taken ? "" : Errno("cannot lock " + lockPath);
    ::close(lockFd_);
    lockFd_ = -1;
    return taken ? Role::kSecond : Role::kFailed;
  }
  socklen_t length = 0;
  sockaddr_un addr = AddressFor(settingsFolder_, name_, &length);
  // The socket is non-blocking so TakeRequest's accept returns at once when nobody waits.
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // bind fails when the abstract name is already in use; any failed step closes the socket and
  // reports kFailed.
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), length) != 0 ||
      ::listen(listenFd_, 8) != 0) {
    *error = Errno("cannot listen for later starts");
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    return Role::kFailed;
  }
  return Role::kFirst;
}

bool InstanceGuard::HandOver(const std::string& disc, std::string* error) {
  socklen_t length = 0;
  sockaddr_un addr = AddressFor(settingsFolder_, name_, &length);
  // The first instance takes the lock just before it listens: give it the
  // moment between the two.
  int fd = -1;
  // Fifty tries 100 ms apart allow about five seconds for the first instance to go from locking to
  // listening.
  for (int attempt = 0; attempt < 50 && fd < 0; ++attempt) {
    fd = ConnectLogSocket(addr, length);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (fd < 0) {
    *error = Errno("the running instance does not answer");
    return false;
  }
  // The frame is a four-byte length in native byte order, then the path bytes, then one answer
  // byte that must be 'K'.
  const uint32_t size = static_cast<uint32_t>(disc.size());
  char answer = 0;
  const bool ok = WriteFully(fd, &size, sizeof size, kAnswerWaitMs) && WriteFully(fd, disc.data(), size, kAnswerWaitMs) &&
                  ReadFully(fd, &answer, 1, kAnswerWaitMs) && answer == kAnswerOk;
  ::close(fd);
  if (!ok) *error = "the running instance did not take the request";
  return ok;
}

std::optional<std::string> InstanceGuard::TakeRequest() {
  if (listenFd_ < 0) return std::nullopt;
  // With the non-blocking listener this fails when no start is waiting, which yields nullopt.
  const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return std::nullopt;
  uint32_t size = 0;
  std::optional<std::string> request;
  // A size over kMaxRequest or a short read closes the connection without an answer.
  if (ReadFully(fd, &size, sizeof size, kRequestReadMs) && size <= kMaxRequest) {
    std::string disc(size, '\0');
    // A zero size skips the read and is answered, giving "" for no disc.
    if (size == 0 || ReadFully(fd, disc.data(), size, kRequestReadMs)) {
      WriteFully(fd, &kAnswerOk, 1, kRequestReadMs);
      request = std::move(disc);
    }
  }
  ::close(fd);
  return request;
}

std::string AbsoluteDiscPath(const std::string& disc) {
  // Empty and already absolute paths are returned unchanged; when the conversion fails, the
  // argument is returned as given.
  if (disc.empty() || disc.front() == '/') return disc;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(disc, ec);
  // lexically_normal removes dot segments: "./a/../b.iso" in /home/u becomes "/home/u/b.iso".
  return ec ? disc : absolute.lexically_normal().string();
}

}  // namespace tarn
