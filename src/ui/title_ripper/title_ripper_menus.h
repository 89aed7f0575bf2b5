#pragma once
// The title ripper's popup menus as data: the source menu (drives), the
// grid's "Context" menu and the DVD menu of the open disc.
#include <vector>

#include "dvd/drive_menu.h"
#include "ui/ripper_services.h"
#include "ui/title_ripper/title_ripper_view.h"

namespace tarn {

// "Open From Hard Disk..." and one item per drive.
std::vector<MenuItem> SourceMenu(const std::vector<DriveMenuItem>& drives);

// "Edit Start&&End Position", "Set Movie Title...", a separator, "Check
// All", "Uncheck All".
std::vector<MenuItem> GridMenu();

// The menu "DVD_MENU" filled from the disc: audio streams (32901 + i),
// subtitle streams (32801 + i) with "Show Subtitle", the titles (1201 ...)
// and, in the title domain (4) only, the current title's chapters (1100 ...),
// each list with its current entry checked. An empty list keeps its
// placeholder ("No Audio", "No Subtitle", "No Title", "No Charpter").
std::vector<MenuItem> DvdMenu(const DiscMenuState& disc, int domain);

// True for the DVD menu's navigation and stream commands: titles
// (1201..1300), chapters (1100..1199), the disc menus (32777..32782), "Show
// Subtitle" (32789), subtitles (32801..32832) and audio (32901..32908).
bool IsDvdMenuCommand(int id);
// Runs such a command on the open disc; the disc menus are not opened while
// a recording runs.
void RunDvdMenuCommand(int id, IRipperPlayback& playback, bool recording);

}  // namespace tarn
