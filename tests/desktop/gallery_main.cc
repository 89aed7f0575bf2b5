// desktop_gallery NAME: shows one of the shared dialogs with the skin, as
// the program shows it, so it can be looked at and photographed under a
// virtual display (scripts/screenshots). NAME: about, progress, remux,
// loading, notifier, problem, buttons, question.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include "app/settings.h"
#include "gallery_setup.h"
#include "ui/app/runtime_checks.h"
#include "ui/qt/app/runtime_problem_dialog.h"
#include "ui/qt/widgets/about_box.h"
#include "ui/qt/widgets/image_button.h"
#include "ui/qt/widgets/message_box_prompt.h"
#include "ui/qt/widgets/notifier.h"
#include "ui/qt/widgets/picture_pane.h"
#include "ui/qt/widgets/progress_presenter.h"
#include "ui/qt/widgets/skin.h"

using namespace tarn;
using namespace tarn::qt;

// StartGallery picks the dialog name and the skin folder from the arguments, with "about" passed
// in; each branch below builds one sample scene.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const auto [name, folder] = StartGallery(app, argc, argv, "about");
  // Static storage keeps the settings alive for the whole process, past app.exec().
  static AppSettings settings;
  // This widget stands in for the main dialog, styled with kMainDialogClass at 640x420, and the
  // presenter draws its progress and loading views into it.
  QWidget owner;
  SetStyleClass(owner, kMainDialogClass);
  owner.resize(640, 420);
  ProgressPresenter presenter(owner, settings, 0);

  if (name == "about") {
    (new AboutBox(folder, nullptr))->show();
  } else if (name == "progress" || name == "remux") {
    // Fixed sample text keeps screenshots repeatable; "remux" adds the second bar at 64.
    owner.show();
    presenter.OpenProgress("Converting Title 1 - The Long Voyage.mp4");
    presenter.SetProgress(37, "00:11:06 / 00:30:00   Speed: 6.2x   Remaining: 00:03:02");
    if (name == "remux") presenter.SetRemuxProgress(64);
  } else if (name == "loading") {
    owner.show();
    presenter.OpenLoading();
  } else if (name == "notifier") {
    auto* notifier = new Notifier(0);
    notifier->ShowText(QStringLiteral("Tarn Orvane 1.1.0 is available. Click here to download it."));
  } else if (name == "problem") {
    (new RuntimeProblemDialog({kPreviewProblemTemplate, PreviewProblemText("libdvdnav.so.4: cannot open shared object file")},
                              folder, nullptr))->show();
  } else if (name == "question") {
    // A zero-delay timer defers the modal question until the event loop is running, so main
    // reaches app.exec() first.
    QTimer::singleShot(0, [] { MessageBoxPrompt(nullptr).AskYesNo("Are you sure to cancel remux?", "Query"); });
  } else if (name == "buttons") {
    auto* grid = new QGridLayout(&owner);
    // Thirteen faces go in row 0, one per column, with ids 1000 to 1012.
    const char* faces[] = {"add", "trim", "crop", "switch", "play", "pause", "stop", "settings", "folder", "start", "about", "help", "home"};
    int column = 0;
    for (const char* face : faces) {
      auto* button = new ImageButton(1000 + column, &owner);
      button->SetFace(QString::fromLatin1(face));
      button->SetTip(QString::fromLatin1(face));
      grid->addWidget(button, 0, column++);
    }
    // Eighteen profile icons named profile_00.svg to profile_17.svg fill rows 1 and 2, nine per
    // row; for example, i = 10 lands in row 2, column 1.
    for (int i = 0; i < 18; ++i) {
      auto* icon = new QLabel(&owner);
      icon->setPixmap(QIcon(SkinPicture(QStringLiteral("profile_%1.svg").arg(i, 2, 10, QLatin1Char('0')))).pixmap(32, 32));
      grid->addWidget(icon, 1 + i / 9, i % 9);
    }
    // Row 3 puts the background pane across nine columns and the logo across the remaining four.
    auto* pane = new PicturePane(&owner);
    pane->setMinimumSize(394, 216);
    pane->LoadBackground(SkinPicture(QStringLiteral("ScreenBackground.svg")));
    grid->addWidget(pane, 3, 0, 1, 9);
    auto* logo = new QLabel(&owner);
    logo->setPixmap(QIcon(SkinPicture(QStringLiteral("tarn-orvane.svg"))).pixmap(128, 128));
    grid->addWidget(logo, 3, 9, 1, 4);
    owner.show();
  }
  return app.exec();
}
