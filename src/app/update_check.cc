#include "app/update_check.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "app/link_info.h"
#include "app/settings.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace tarn {

namespace {

constexpr int kMaxVersionParts = 4;

// The parts of a version text without leading zeros, or false when it is
// not one. Parts are kept as digit strings so any length compares right.
bool SplitVersion(std::string_view text, std::vector<std::string_view>* parts) {
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find('.', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(begin, end - begin);
    begin = end + 1;
    if (part.empty()) continue;
    for (char c : part)
      if (c < '0' || c > '9') return false;
    while (part.size() > 1 && part.front() == '0') part.remove_prefix(1);
    parts->push_back(part);
    if (parts->size() > kMaxVersionParts) return false;
  }
  return true;
}

int CompareParts(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() > b.size() ? 1 : -1;
  const int c = a.compare(b);
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

std::string WithSlash(const std::string& server) { return platform::WithTrailingSlash(server); }

// Downloads `file` into `localPath` in blocks: into a temporary file first,
// renamed over the local copy once complete, so a broken transfer leaves
// the last good copy.
bool StoreRemoteFile(platform::RemoteFile& file, const std::string& localPath) {
  const std::string partPath = localPath + ".part";
  std::FILE* out = std::fopen(partPath.c_str(), "wb");
  if (!out) return false;
  std::vector<char> block(kUpdateBlockSize);
  bool ok = true;
  for (;;) {
    const long n = file.Read(block.data(), block.size());
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (std::fwrite(block.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
      ok = false;
      break;
    }
  }
  if (std::fclose(out) != 0) ok = false;
  if (ok && std::rename(partPath.c_str(), localPath.c_str()) != 0) ok = false;
  if (!ok) std::remove(partPath.c_str());
  return ok;
}

}  // namespace

int CompareVersions(std::string_view a, std::string_view b) {
  std::vector<std::string_view> partsA, partsB;
  if (!SplitVersion(a, &partsA)) return kVersionAInvalid;
  if (!SplitVersion(b, &partsB)) return kVersionBInvalid;
  for (size_t i = 0; i < kMaxVersionParts; ++i) {
    const std::string_view pa = i < partsA.size() ? partsA[i] : "0";
    const std::string_view pb = i < partsB.size() ? partsB[i] : "0";
    if (const int c = CompareParts(pa, pb); c != 0) return c;
  }
  return 0;
}

std::string UpdateFileAddress(const std::string& server) {
  return WithSlash(server) + kUpdateRemoteFolder + kUpdateRemoteFile;
}

std::string DownloadPageAddress(const std::string& server) { return WithSlash(server) + kDownloadPageFile; }

int RunUpdateCheck(platform::InternetClient* client, const UpdateCheckPlace& place, AppSettings& settings) {
  const std::string address = UpdateFileAddress(place.server);
  if (!client || !client->Connected(address)) return kUpdateNoConnection;
  const std::string localPath = place.settingsFolder + kUpdateLocalFile;

  std::unique_ptr<platform::RemoteFile> remote = client->Open(address);
  if (!remote) return kUpdateCannotOpen;
  platform::MakeFolders(place.settingsFolder);
  const bool stored = StoreRemoteFile(*remote, localPath);
  remote.reset();
  if (!stored) return kUpdateCannotStore;

  const std::string& installed = place.installedVersion;
  std::string announced = platform::ReadIniValue(localPath, kUpdateInfoSection, kUpdateVersionKey);
  if (announced.empty()) announced = installed;
  if (CompareVersions(announced, installed) != 1) return kUpdateNotNewer;

  std::string message = kUpdateMessageFormat;
  message.replace(message.find("%s"), 2, announced);
  settings.updateMessage = message;
  return kUpdateNewer;
}

UpdateThread::UpdateThread(UpdateThreadSetup setup) : setup_(std::move(setup)) {}

UpdateThread::~UpdateThread() { Stop(); }

void UpdateThread::Start(platform::QueueId controller) {
  if (thread_.joinable() || finished_) return;
  thread_ = std::thread([this, controller] { Run(controller); });
}

void UpdateThread::Stop() {
  stop_ = true;
  Join();
}

void UpdateThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void UpdateThread::Run(platform::QueueId controller) {
  AppSettings& settings = *setup_.settings;
  const std::string server = TryReadLinkInfo(setup_.programFolder, kUpdateServerKey).value_or("");
  if (settings.updateDue == 0 || server.empty()) {
    finished_ = true;
    return;
  }
  std::unique_ptr<platform::InternetClient> client = setup_.openClient ? setup_.openClient(stop_) : nullptr;
  for (int waited = 0; waited < setup_.startDelayMs && !stop_; waited += 50)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (stop_) {
    finished_ = true;
    return;
  }
  const UpdateCheckPlace place{server, TryReadLinkInfo(setup_.programFolder, kUpdateVersionKey).value_or(""),
                               setup_.settingsFolder};
  const int result = RunUpdateCheck(client.get(), place, settings);
  if (result == kUpdateNewer) platform::PostToQueue(controller, UM_UPDATE_AVAILABLE, 0, 0);
  settings.lastUpdateCheck = setup_.nowSeconds();
  client.reset();
  result_ = result;
  finished_ = true;
}

}  // namespace tarn
