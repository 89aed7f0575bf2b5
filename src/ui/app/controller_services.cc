/*
 * Fills ControllerServices with lambdas bound to the program's folders, settings and profile
 * catalogue, each calling the matching program function. AddUpdateCheck then sets the three update
 * fields. All three fields share one UpdateThread, so start and stop act on the same thread.
 */
#include "ui/app/controller_services.h"

#include <ctime>

#include "app/link_info.h"
#include "app/log_client.h"
#include "app/settings.h"
#include "convert/frame_exchange.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"

namespace tarn {

ControllerServices ProgramControllerServices(const std::string& programFolder, const std::string& settingsFolder,
                                             AppSettings& settings, ProfileCatalogue& catalogue, bool logWindow) {
  ControllerServices s;
  // The folders are captured by value and outlive the caller's strings. settings and catalogue are
  // captured by reference, so both must outlive every copy of the services.
  s.startLogViewer = [=] {
    return StartLogViewer(settingsFolder, programFolder,
                          logWindow ? std::vector<std::string>{"--window"} : std::vector<std::string>{});
  };
  s.stopLogViewer = [](const std::string& text) { StopLogViewer(text); };
  s.logViewerRunning = [] { return LogViewerRunning(); };
  s.loadSettings = [=, &settings, &catalogue] {
    // The current calendar time is passed in as whole seconds.
    LoadSettings(settings, catalogue, programFolder, settingsFolder, static_cast<int64_t>(std::time(nullptr)));
  };
  s.saveSettings = [=, &settings, &catalogue] {
    // The folder is created first because a first run may have none. Failure to create it is not
    // checked here, so SaveSettings' result is what reports it.
    platform::MakeFolders(settingsFolder);
    return SaveSettings(settings, catalogue, settingsFolder);
  };
  s.releaseFrameBuffers = [] { ReleaseExchangeBuffers(); };
  s.runtimeChecks = [=, &catalogue] { return CheckRuntime(programFolder, catalogue); };
  s.nowSeconds = [] { return static_cast<int64_t>(std::time(nullptr)); };
  return s;
}

void AddUpdateCheck(ControllerServices& services, const std::string& programFolder,
                    const std::string& settingsFolder, AppSettings& settings, InternetClientFactory openClient) {
  // The shared_ptr keeps one thread object alive for as long as any copy of the start or stop
  // lambda exists.
  auto thread = std::make_shared<UpdateThread>(UpdateThreadSetup{
      programFolder, settingsFolder, &settings, std::move(openClient),
      [] { return static_cast<int64_t>(std::time(nullptr)); }, kUpdateStartDelayMs});
  services.startUpdateCheck = [thread](platform::QueueId controller) { thread->Start(controller); };
  services.stopUpdateCheck = [thread] { thread->Stop(); };
  services.downloadPage = [programFolder] {
    // When link.ini lacks the key, an empty string is passed to DownloadPageAddress.
    return DownloadPageAddress(TryReadLinkInfo(programFolder, kUpdateServerKey).value_or(""));
  };
}

}  // namespace tarn
