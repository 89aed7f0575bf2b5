#include "ui/app/controller_services.h"

#include <ctime>

#include "app/log_client.h"
#include "app/settings.h"
#include "convert/frame_exchange.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"

namespace tarn {

ControllerServices ProgramControllerServices(const std::string& programFolder, const std::string& settingsFolder,
                                             AppSettings& settings, ProfileCatalogue& catalogue, bool logWindow) {
  ControllerServices s;
  s.startLogViewer = [=] {
    return StartLogViewer(settingsFolder, programFolder,
                          logWindow ? std::vector<std::string>{"--window"} : std::vector<std::string>{});
  };
  s.stopLogViewer = [](const std::string& text) { StopLogViewer(text); };
  s.logViewerRunning = [] { return LogViewerRunning(); };
  s.loadSettings = [=, &settings, &catalogue] {
    LoadSettings(settings, catalogue, programFolder, settingsFolder, static_cast<int64_t>(std::time(nullptr)));
  };
  s.saveSettings = [=, &settings, &catalogue] {
    platform::MakeFolders(settingsFolder);
    return SaveSettings(settings, catalogue, settingsFolder);
  };
  s.releaseFrameBuffers = [] { ReleaseExchangeBuffers(); };
  s.runtimeChecks = [=, &catalogue] { return CheckRuntime(programFolder, catalogue); };
  s.nowSeconds = [] { return static_cast<int64_t>(std::time(nullptr)); };
  return s;
}

}  // namespace tarn
