// tarn-orvane: the desktop program. `tarn-orvane [DISC]` opens DISC in the
// window that starts.
#include <QApplication>
#include <ctime>
#include <memory>

#include "app/settings.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"
#include "ui/common/main_window_link.h"
#include "ui/qt/title_ripper/title_ripper_window.h"

int main(int argc, char** argv) {
  using namespace tarn;
  QApplication app(argc, argv);
  const std::string programFolder = platform::ProgramFolder();
  const std::string settingsFolder = platform::SettingsFolder();
  AppSettings& settings = Settings();
  ProfileCatalogue& catalogue = Catalogue();
  LoadSettings(settings, catalogue, programFolder, settingsFolder, static_cast<int64_t>(std::time(nullptr)));

  MainWindowLink link(MainWindowKind::kTitleRipper);
  MainWindowContext context{&settings, &catalogue, programFolder, settingsFolder, &link};
  auto window = std::make_unique<qt::TitleRipperWindow>(context);
  window->show();
  if (argc > 1) window->OpenDisc(argv[1]);
  const int code = app.exec();
  window.reset();
  platform::MakeFolders(settingsFolder);
  SaveSettings(settings, catalogue, settingsFolder);
  return code;
}
