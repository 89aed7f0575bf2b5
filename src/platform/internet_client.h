#pragma once
// The internet client of the update check: one connection object per
// check, which says whether the computer is connected and opens an address
// for reading. The desktop program's client is built on Qt Network
// (platform/qt/qt_internet_client.h); tests bring their own to force faults.
#include <cstddef>
#include <memory>
#include <string>

namespace tarn::platform {

// A file being read from a server.
class RemoteFile {
 public:
  virtual ~RemoteFile() = default;
  // Reads up to `size` bytes into `buffer`: the count read, 0 at the end of
  // the file, -1 when the transfer failed (broken off, silent too long).
  virtual long Read(char* buffer, size_t size) = 0;
};

class InternetClient {
 public:
  virtual ~InternetClient() = default;
  // Whether the computer can reach `address` at all: a loopback address
  // always, any other when a network interface other than loopback is up.
  virtual bool Connected(const std::string& address) = 0;
  // Opens `address` fresh from its server (never a cached copy); null when
  // it cannot be opened: no answer, a refused connection, an error status.
  virtual std::unique_ptr<RemoteFile> Open(const std::string& address) = 0;
};

}  // namespace tarn::platform
