#pragma once
// The update check: once a day, a few seconds after start-up, a thread of
// its own fetches the information file from the update server named in
// link.ini, keeps a copy as "configure.ini" in the settings folder, and when
// the version it announces is newer than the installed one sets the notice
// text and tells the controller, which shows it in the notifier. Every
// failure ends the check quietly; the day counts as checked all the same.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "app/user_messages.h"
#include "platform/internet_client.h"
#include "platform/message_queue.h"

namespace tarn {

struct AppSettings;

// Result codes of the check.
inline constexpr int kUpdateNewer = 0;         // a newer version is announced; updateMessage is set
inline constexpr int kUpdateNoConnection = 1;  // no internet client, or the computer is not connected
inline constexpr int kUpdateCannotOpen = 2;    // the remote file cannot be opened
inline constexpr int kUpdateCannotStore = 4;   // the remote file cannot be stored locally
inline constexpr int kUpdateNotNewer = 6;      // not newer, unreadable, or no version announced

// Version comparison results besides 1, 0 and -1.
inline constexpr int kVersionAInvalid = -21;
inline constexpr int kVersionBInvalid = -22;

inline constexpr const char* kUpdateAgent = "AutoUpdateAgent";
inline constexpr const char* kUpdateRemoteFolder = "configure/";
inline constexpr const char* kUpdateRemoteFile = "orvane_configure.ini";
inline constexpr const char* kUpdateLocalFile = "configure.ini";
inline constexpr const char* kUpdateInfoSection = "UpdateInfo";
inline constexpr const char* kUpdateVersionKey = "Version";
inline constexpr const char* kDownloadPageFile = "download.htm";
// The key of link.ini ("Link" section) that names the update server; an
// empty or missing value turns the check off.
inline constexpr const char* kUpdateServerKey = "Update Server";
inline constexpr const char* kUpdateMessageFormat =
    "The latest copy version %s is now available.\nThe update is free for you.\nDownload from official hosting now?";
inline constexpr int kUpdateStartDelayMs = 2500;
inline constexpr int kUpdateBlockSize = 4096;

// Posted by the update thread to the controller when updateMessage holds a
// notice to show: the notifier is a widget, so the GUI thread shows it.
inline constexpr uint32_t UM_UPDATE_AVAILABLE = kWmUser + 2124;  // 3148

// 1 when version text `a` is newer, -1 when `b` is, 0 when equal; -21 when
// `a` is not a version text, -22 when `b` is not (`a` is tested first).
// A version text is up to four parts of digits separated by "."; empty
// parts are skipped and missing trailing parts count as 0.
int CompareVersions(std::string_view a, std::string_view b);

// "<server>/configure/orvane_configure.ini" and "<server>/download.htm".
std::string UpdateFileAddress(const std::string& server);
std::string DownloadPageAddress(const std::string& server);

struct UpdateCheckPlace {
  std::string server;            // base address of the update server
  std::string installedVersion;  // "Version" of link.ini
  std::string settingsFolder;    // where configure.ini is kept, ending in "/"
};

// One check with `client` (null: no client). Sets settings.updateMessage
// when it returns kUpdateNewer. The local copy is replaced only by a
// complete download.
int RunUpdateCheck(platform::InternetClient* client, const UpdateCheckPlace& place, AppSettings& settings);

// Opens an internet client for one check; null when none can be had. The
// client gives up its waits when `stop` becomes true.
using InternetClientFactory =
    std::function<std::unique_ptr<platform::InternetClient>(const std::atomic<bool>& stop)>;

struct UpdateThreadSetup {
  std::string programFolder;   // link.ini: the server and the installed version
  std::string settingsFolder;  // configure.ini
  AppSettings* settings = nullptr;
  InternetClientFactory openClient;
  std::function<int64_t()> nowSeconds;
  int startDelayMs = kUpdateStartDelayMs;
};

// The update thread. Start() runs it once; Stop() asks it to end early and
// waits for it (the controller calls it before the settings are saved).
class UpdateThread {
 public:
  explicit UpdateThread(UpdateThreadSetup setup);
  ~UpdateThread();  // Stop()
  UpdateThread(const UpdateThread&) = delete;
  UpdateThread& operator=(const UpdateThread&) = delete;

  // Starts the thread, which posts UM_UPDATE_AVAILABLE to `controller`
  // when there is a notice. Once only.
  void Start(platform::QueueId controller);
  void Stop();
  // Waits for the thread to end on its own.
  void Join();
  // The check's result code; -1 when no check ran (not due today, no
  // server, stopped before it began) or it has not finished.
  int Result() const { return result_.load(); }
  bool Finished() const { return finished_.load(); }

 private:
  void Run(platform::QueueId controller);

  UpdateThreadSetup setup_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::atomic<int> result_{-1};
  std::thread thread_;
};

}  // namespace tarn
