// profile_menu_gallery menu|hover|dialog OUT.png [DISC]: the title ripper
// window with the skin and, over it, the profile menu as it opens on the
// current profile ("MP4 Player H.264 320x240"), the menu with the mouse
// resting on a category and then on a profile, or the customisation dialog
// of the TV profile; the screen (for the dialog, the dialog alone) is saved
// to OUT.png. Run under a virtual display to look at them.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "app/settings.h"
#include "platform/paths.h"
#include "profiles/profile_catalogue.h"
#include "ui/common/main_window_link.h"
#include "ui/qt/profile_menu/customize_settings_dialog.h"
#include "ui/qt/profile_menu/profile_menu_list.h"
#include "ui/qt/profile_menu/profile_selector.h"
#include "ui/qt/title_ripper/title_ripper_window.h"
#include "ui/qt/widgets/skin.h"

using namespace tarn;

namespace {

void Hover(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text() != text) continue;
    const QPoint at = list->visualItemRect(list->item(i)).center();
    QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
  }
}

void Save(const QString& path) {
  if (!QApplication::primaryScreen()->grabWindow(0).save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  QApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: profile_menu_gallery menu|hover|dialog OUT.png [DISC]\n");
    return 2;
  }
  const std::string folder = platform::ProgramFolder();
  std::string error;
  if (!qt::LoadSkin(app, folder, &error)) std::fprintf(stderr, "%s\n", error.c_str());
  const QString what = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);
  static AppSettings settings;
  static ProfileCatalogue catalogue;
  const std::string home = platform::SettingsFolder();
  LoadSettings(settings, catalogue, folder, home, std::time(nullptr));
  catalogue.SelectProfileById(what == QStringLiteral("dialog") ? 10 : 81);
  MainWindowLink link{MainWindowKind::kTitleRipper};
  qt::TitleRipperWindow window(MainWindowContext{&settings, &catalogue, folder, home, &link});
  window.show();
  if (argc > 3) window.OpenDisc(argv[3]);

  if (what == QStringLiteral("dialog")) {
    QTimer::singleShot(1500, [&] {
      auto* dialog = new qt::CustomizeSettingsDialog(catalogue, settings, &window);
      dialog->show();
      QTimer::singleShot(800, [dialog, out] {
        if (!dialog->grab().save(out)) std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        QApplication::quit();
      });
    });
  } else {
    QTimer::singleShot(1500, [&, what, out] {
      auto* selector = window.findChild<qt::ProfileSelector*>(QStringLiteral("id1021"));
      selector->click();
      if (what != QStringLiteral("hover")) {
        QTimer::singleShot(600, [out] { Save(out); });
        return;
      }
      QTimer::singleShot(300, [selector, out] {
        Hover(selector->Menu()->Categories(), QStringLiteral("Portable Game Console"));
        QTimer::singleShot(300, [selector, out] {
          Hover(selector->Menu()->Profiles(), QStringLiteral("Game Console H.264"));
          QTimer::singleShot(15, [out] { Save(out); });
        });
      });
    });
  }
  return app.exec();
}
