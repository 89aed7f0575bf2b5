#pragma once
// The single-instance guard. The first process of a settings folder holds
// an exclusive lock on "CInstanceChecker_MMF_<application>.lock" there and
// listens on a local socket of the same name; a later start finds the lock
// taken, hands its disc (or nothing) to the first over the socket and ends.
// The first raises its window and opens the disc.
#include <optional>
#include <string>

namespace tarn {

inline constexpr const char* kInstanceCheckerPrefix = "CInstanceChecker_MMF_";

class InstanceGuard {
 public:
  enum class Role { kFirst, kSecond, kFailed };

  // `applicationName` is the executable's file name without extension.
  InstanceGuard(std::string settingsFolder, std::string applicationName);
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  // Takes the lock and listens (kFirst), finds another instance holding it
  // (kSecond) or fails with `error` naming the cause (kFailed).
  Role Claim(std::string* error);

  // A second start: sends `disc` (empty for none) to the first instance and
  // waits for its answer. False with `error` when the first does not answer.
  bool HandOver(const std::string& disc, std::string* error);

  // The first instance: the listening socket, readable when a later start
  // knocks (-1 before Claim).
  int ListenFd() const { return listenFd_; }
  // Takes one waiting request and answers it: the disc it names ("" when it
  // names none), or nothing when no valid request was waiting.
  std::optional<std::string> TakeRequest();

  std::string LockPath() const;

 private:
  std::string settingsFolder_;
  std::string name_;
  int lockFd_ = -1;
  int listenFd_ = -1;
};

// The absolute form of a disc argument: relative paths are taken from the
// current folder, since the first instance runs elsewhere.
std::string AbsoluteDiscPath(const std::string& disc);

}  // namespace tarn
