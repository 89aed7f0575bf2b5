#include "jobs/output_claim.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/log.h"
#include "jobs/output_naming.h"

namespace tarn {
namespace {

constexpr const char* kClaimSuffix = ".tarn.part";
constexpr const char* kTempInfix = ".tarn-";
constexpr const char* kTempSuffix = ".part";
// Far more names than a folder of one film ever holds; the search stops
// rather than run forever on a folder that refuses every claim.
constexpr int kMaxCandidates = 100000;

bool Taken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool SameFile(int fd, const std::string& path) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The temporary files of the claim of `finalPath`: ".NAME.tarn-*" names that
// end in ".part" somewhere (the post-processing library puts its own
// counter behind the name it is given).
std::vector<std::string> TempFilesOf(const std::string& finalPath) {
  std::vector<std::string> found;
  const std::string folder = FolderPart(finalPath);
  const std::string prefix = "." + FileNamePart(finalPath) + kTempInfix;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) == 0 && name.find(kTempSuffix, prefix.size()) != std::string::npos)
      found.push_back(folder + name);
  }
  ::closedir(dir);
  return found;
}

// A new, locked file that appears under `claimPath` only if that name is
// free: it is made without a name (or under a private one) and linked.
int CreateLockedAt(const std::string& claimPath, std::string* problem) {
  const std::string folder = FolderPart(claimPath);
  const std::string dir = folder.empty() ? "." : folder;
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::flock(fd, LOCK_EX);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, claimPath.c_str(), AT_SYMLINK_FOLLOW) == 0) return fd;
    const int e = errno;
    ::close(fd);
    if (e == EEXIST) return -1;
    if (e != ENOENT && e != EXDEV && e != EPERM) {  // /proc missing: try the named way below
      *problem = std::strerror(e);
      errno = e;
      return -2;
    }
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    *problem = std::strerror(errno);
    return -2;
  }
  // File systems without unnamed files: a private name, then the link.
  std::string name = folder + ".tarn-claim-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  fd = ::mkstemp(buffer.data());
  if (fd < 0) {
    *problem = std::strerror(errno);
    return -2;
  }
  ::flock(fd, LOCK_EX);
  const int linked = ::link(buffer.data(), claimPath.c_str());
  const int e = errno;
  ::unlink(buffer.data());
  if (linked == 0) return fd;
  ::close(fd);
  if (e == EEXIST) return -1;
  *problem = std::strerror(e);
  return -2;
}

// Removes the claim file of `finalPath` and its temporary files when no
// process holds the claim any more. True when the name may be tried again.
bool RemoveEndedClaim(const std::string& finalPath) {
  const std::string claimPath = OutputClaim::ClaimFilePath(finalPath);
  const int fd = ::open(claimPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT;
  bool retry = false;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Only a holder of the lock removes a claim file, so while this process
    // holds it the name still leads to the file it locked, or to none.
    if (SameFile(fd, claimPath)) {
      for (const std::string& temp : TempFilesOf(finalPath)) {
        ::unlink(temp.c_str());
        Log(kLogInfo, "Removed %s, left by a conversion that ended before it was done\n", temp.c_str());
      }
      ::unlink(claimPath.c_str());
      Log(kLogInfo, "Removed the claim %s of a conversion that ended before it was done\n", claimPath.c_str());
    }
    retry = true;
  }
  ::close(fd);
  return retry;
}

}  // namespace

OutputClaim::~OutputClaim() { Release(); }

std::string OutputClaim::ClaimFilePath(const std::string& finalPath) {
  return FolderPart(finalPath) + "." + FileNamePart(finalPath) + kClaimSuffix;
}

std::string OutputClaim::TempPath(const std::string& tag) const {
  return FolderPart(path_) + "." + FileNamePart(path_) + kTempInfix + tag + kTempSuffix;
}

bool OutputClaim::TryTake(const std::string& candidate, std::string* problem, bool* failed) {
  const std::string claimPath = ClaimFilePath(candidate);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = CreateLockedAt(claimPath, problem);
    if (fd >= 0) {
      // A file made under the final name meanwhile wins over the claim.
      if (Taken(candidate)) {
        ::unlink(claimPath.c_str());
        ::close(fd);
        return false;
      }
      fd_ = fd;
      path_ = candidate;
      return true;
    }
    if (fd == -2) {
      *failed = true;
      return false;
    }
    if (!RemoveEndedClaim(candidate)) return false;  // another job holds it
  }
  return false;
}

bool OutputClaim::Claim(const std::string& desired, const SideNames& sideNames, std::string* problem) {
  Release();
  std::string scratch;
  std::string& why = problem ? *problem : scratch;
  std::string candidate = desired;
  for (int i = 0; i < kMaxCandidates; ++i, candidate = NextUniqueCandidate(candidate)) {
    if (Taken(candidate)) continue;
    bool sideTaken = false;
    if (sideNames)
      for (const std::string& side : sideNames(candidate)) sideTaken = sideTaken || Taken(side);
    if (sideTaken) continue;
    bool failed = false;
    if (TryTake(candidate, &why, &failed)) return true;
    if (failed) return false;
  }
  why = "no free name after " + std::to_string(kMaxCandidates) + " tries";
  return false;
}

void OutputClaim::Release() {
  if (fd_ < 0) return;
  for (const std::string& temp : TempFilesOf(path_)) ::unlink(temp.c_str());
  const std::string claimPath = ClaimFilePath(path_);
  if (SameFile(fd_, claimPath)) ::unlink(claimPath.c_str());
  ::close(fd_);
  fd_ = -1;
}

bool MoveIntoPlace(const std::string& temp, const std::string& finalPath) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace move: a second name, which fails
  // when the final name is taken, then the temporary name goes.
  if (::link(temp.c_str(), finalPath.c_str()) != 0) return false;
  ::unlink(temp.c_str());
  return true;
}

}  // namespace tarn
