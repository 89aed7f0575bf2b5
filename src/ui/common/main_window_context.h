#pragma once
// What the controller gives every main window it starts: the process-wide
// settings and profile catalogue, the program and settings folders, and the
// window's link to the controller (ready signal, server thread, quit and
// switch requests).
#include <string>

namespace tarn {

struct AppSettings;
class ProfileCatalogue;
class MainWindowLink;

struct MainWindowContext {
  AppSettings* settings = nullptr;
  ProfileCatalogue* catalogue = nullptr;
  std::string programFolder;   // ends in "/"
  std::string settingsFolder;  // ends in "/"
  // Owned by the window's host; lives as long as the window.
  MainWindowLink* link = nullptr;
};

}  // namespace tarn
