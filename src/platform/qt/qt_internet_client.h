#pragma once
// The internet client on Qt Network (HTTPS and HTTP). Made on the thread
// that uses it, which needs no event loop of its own: each wait runs a
// local one. A wait gives up when the server stays silent for
// `silenceLimitMs` (a server that accepts and never answers) or when the
// stop flag is raised. Needs a QCoreApplication; without one there is no
// client.
#include <atomic>
#include <memory>
#include <string>

#include "platform/internet_client.h"

namespace tarn {

inline constexpr int kInternetSilenceLimitMs = 30000;

struct QtInternetClientSetup {
  std::string agent;  // the User-Agent header
  int silenceLimitMs = kInternetSilenceLimitMs;
  const std::atomic<bool>* stop = nullptr;
};

std::unique_ptr<platform::InternetClient> OpenQtInternetClient(const QtInternetClientSetup& setup);

}  // namespace tarn
