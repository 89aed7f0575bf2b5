#pragma once
// The controller's services as the program runs them: the log viewer of the
// settings folder, Settings.ini and the profile catalogue, the frame
// exchange's buffers and the run-time checks.
#include <string>

#include "app/update_check.h"
#include "ui/app/controller.h"

namespace tarn {

class ProfileCatalogue;

// With `logWindow` the log viewer also shows its records in a window.
ControllerServices ProgramControllerServices(const std::string& programFolder, const std::string& settingsFolder,
                                             AppSettings& settings, ProfileCatalogue& catalogue, bool logWindow);

// Adds the update check to `services`: its thread with the internet
// clients of `openClient`, and the download page of the update server that
// link.ini names.
void AddUpdateCheck(ControllerServices& services, const std::string& programFolder,
                    const std::string& settingsFolder, AppSettings& settings, InternetClientFactory openClient);

}  // namespace tarn
