#pragma once
// The controller's services as the program runs them: the log viewer of the
// settings folder, Settings.ini and the profile catalogue, the frame
// exchange's buffers and the run-time checks.
#include <string>

#include "ui/app/controller.h"

namespace tarn {

class ProfileCatalogue;

ControllerServices ProgramControllerServices(const std::string& programFolder, const std::string& settingsFolder,
                                             AppSettings& settings, ProfileCatalogue& catalogue);

}  // namespace tarn
