// settings_gallery NAME [PROGRAM_FOLDER]: shows one settings dialog or the
// update notice with the skin, as the program shows them, to be looked at
// and photographed under a virtual display. NAME: general, output (from
// its button), recording (before a recording), notifier.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

#include "app/settings.h"
#include "app/update_check.h"
#include "gallery_setup.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"
#include "ui/qt/settings/general_settings_dialog.h"
#include "ui/qt/settings/output_settings_dialog.h"
#include "ui/qt/widgets/notifier.h"

using namespace tarn;
using namespace tarn::qt;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const auto [name, folder] = StartGallery(app, argc, argv, "general");
  static AppSettings settings;
  settings.outputFolder = platform::DefaultOutputFolder();
  static ProfileCatalogue catalogue;
  if (!catalogue.Load(folder)) std::fprintf(stderr, "%s\n", catalogue.LoadProblem().c_str());
  catalogue.SelectProfileById(0);

  if (name == "general") {
    (new GeneralSettingsDialog(settings, nullptr))->show();
  } else if (name == "output" || name == "recording") {
    settings.outputName = "The Long Voyage";
    (new OutputSettingsDialog(settings, catalogue, name == "recording", nullptr))->show();
  } else if (name == "notifier") {
    std::string text = kUpdateMessageFormat;
    text.replace(text.find("%s"), 2, "1.0.1");
    (new Notifier(0))->ShowText(QString::fromStdString(text));
  } else {
    std::fprintf(stderr, "unknown dialog %s\n", name.c_str());
    return 2;
  }
  return app.exec();
}
