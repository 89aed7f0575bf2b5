// The profile selector, its menu and the customisation dialog offscreen on
// the shipped profiles: the menu opens on the current profile, a category
// the mouse rests on switches the profile list, a click chooses, a press
// outside or on the selector closes it; the dialog's rows, TV standard,
// quick settings, Default and OK reach the profile. Last, a profile chosen
// in the title ripper window's menu and customised in the dialog it opens
// converts a title of an authored disc with exactly those values.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <ctime>
#include <functional>

#include "../../e2e/media_probe.h"
#include "offscreen_app.h"
#include "app/settings.h"
#include "convert/encoder_library.h"
#include "convert/post_process.h"
#include "platform/message_queue.h"
#include "playback/engine_library.h"
#include "profiles/profile_catalogue.h"
#include "test_support.h"
#include "ui/common/main_window_link.h"
#include "ui/qt/profile_menu/customize_settings_dialog.h"
#include "ui/qt/profile_menu/profile_menu_list.h"
#include "ui/qt/profile_menu/profile_selector.h"
#include "ui/qt/title_ripper/title_ripper_window.h"
#include "ui/qt/widgets/skin.h"
#include "test_paths.h"

namespace tarn {
namespace {

const std::string kDiscs = TARN_TEST_DISCS_DIR;

}  // namespace
}  // namespace tarn

// Failures show texts as texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tarn {
namespace {

class ProfileMenuWidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::StartOffscreenApplication(); }

  void SetUp() override {
    LoadSettings(settings, catalogue, TARN_TEST_PROGRAM_DIR, home.path(), std::time(nullptr));
    settings.outputFolder = home / "out/";
  }

  template <typename Done>
  static bool Until(Done done, int seconds = 30) {
    return test::RunEventsUntil(done, seconds);
  }

  // Runs `act` once on the first modal window of type T that opens (inside
  // its own event loop, as a user would answer it).
  template <typename T>
  static void WhenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
      if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
        timer->stop();
        timer->deleteLater();
        act(modal);
      }
    });
    timer->start();
  }

  static int RowOf(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == text) return i;
    return -1;
  }

  static void ClickRow(QListWidget* list, const QString& text) {
    const int row = RowOf(list, text);
    ASSERT_GE(row, 0) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }

  // A mouse move over a list (the offscreen platform makes none itself).
  static void MoveOver(QListWidget* list, const QString& text) {
    const int row = RowOf(list, text);
    ASSERT_GE(row, 0) << text.toStdString();
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
  }

  // The list control `id` of the dialog with `label` as its entry chosen
  // as a user chooses it.
  static void Choose(qt::CustomizeSettingsDialog& dialog, int id, const QString& entry) {
    auto* list = qobject_cast<QComboBox*>(dialog.Control(id));
    ASSERT_NE(list, nullptr) << id;
    const int index = list->findText(entry);
    ASSERT_GE(index, 0) << id << " " << entry.toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
  }

  static QString Current(qt::CustomizeSettingsDialog& dialog, int id) {
    return qobject_cast<QComboBox*>(dialog.Control(id))->currentText();
  }

  // One value ffprobe reports for a stream ("r_frame_rate", "bit_rate").
  static std::string Probe(const std::string& file, const std::string& stream, const std::string& key) {
    std::string out = e2e::Run("ffprobe -v error -select_streams " + stream + " -show_entries stream=" + key +
                               " -of default=nw=1:nk=1 " + e2e::Quote(file)).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out.empty() ? "0" : out;
  }

  test::TempDir home;
  AppSettings settings;
  ProfileCatalogue catalogue;
};

TEST_F(ProfileMenuWidgetTest, MenuOpensOnTheCurrentProfileHoverSwitchesAndAClickChooses) {
  catalogue.SelectProfileById(10);
  QWidget host;
  host.setGeometry(100, 100, 600, 420);
  auto* selector = new qt::ProfileSelector(1021, &host);
  selector->setGeometry(300, 370, 280, 32);
  int changed = 0;
  selector->Bind(catalogue, [&] { ++changed; });
  host.show();
  EXPECT_EQ(selector->objectName(), QStringLiteral("id1021"));
  EXPECT_EQ(selector->accessibleName(), QStringLiteral("TV Video NTSC / PAL"));
  EXPECT_EQ(selector->property("categoryIcon").toInt(), 8);

  QTest::mouseClick(selector, Qt::LeftButton);
  qt::ProfileMenuPopup* menu = selector->Menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->objectName(), QStringLiteral("id250"));
  // Above the selector, right-aligned, 2 pixels off; 480 x 180.
  const QRect s(selector->mapToGlobal(QPoint(0, 0)), selector->size());
  EXPECT_EQ(menu->geometry(), QRect(s.right() + 1 - 2 - 480, s.top() - 2 - 180, 480, 180));
  auto* categories = menu->findChild<QListWidget*>(QStringLiteral("id1315"));
  auto* profiles = menu->findChild<QListWidget*>(QStringLiteral("id1316"));
  ASSERT_TRUE(categories && profiles);
  EXPECT_EQ(categories->currentItem()->text(), QStringLiteral("TV / Generic"));
  EXPECT_EQ(profiles->currentItem()->text(), QStringLiteral("TV Video NTSC / PAL"));
  EXPECT_TRUE(profiles->currentItem()->data(Qt::AccessibleDescriptionRole).toString().startsWith("Current profile"));
  EXPECT_EQ(RowOf(categories, QStringLiteral("All Profiles")), -1);
  // A reader finds the open menu's lists under the expanded button.
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(selector);
  EXPECT_TRUE(button->state().expanded);
  ASSERT_EQ(button->childCount(), 2);
  EXPECT_EQ(button->child(0)->text(QAccessible::Name), QStringLiteral("Profile categories"));
  EXPECT_EQ(button->child(1)->object(), profiles);
  // Category rows are 22 pixels high, profile rows at least 48; a wheel
  // step scrolls 40 pixels within the rows.
  EXPECT_EQ(categories->visualItemRect(categories->item(0)).height(), 22);
  EXPECT_GE(profiles->visualItemRect(profiles->item(0)).height(), 48);
  categories->verticalScrollBar()->setValue(0);
  QWheelEvent wheel(QPointF(20, 20), categories->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(categories->viewport(), &wheel);
  EXPECT_EQ(categories->verticalScrollBar()->value(), 40);

  // A category the mouse rests on for 50 ms fills the profile list.
  MoveOver(categories, QStringLiteral("Audio"));
  EXPECT_EQ(categories->currentItem()->text(), QStringLiteral("TV / Generic"));
  ASSERT_TRUE(Until([&] { return profiles->count() > 0 && profiles->item(0)->text() == QStringLiteral("M4A Audio"); }, 5));
  EXPECT_EQ(categories->currentItem()->text(), QStringLiteral("Audio"));
  EXPECT_EQ(changed, 0);

  // A click on a profile chooses it, closes the menu and shows it.
  ClickRow(profiles, QStringLiteral("MP3 Audio"));
  EXPECT_FALSE(menu->isVisible());
  EXPECT_FALSE(button->state().expanded);
  EXPECT_EQ(button->childCount(), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(catalogue.CurrentProfile()->descShort, "MP3 Audio");
  EXPECT_EQ(selector->text(), QStringLiteral("MP3 Audio"));
  EXPECT_EQ(selector->property("categoryIcon").toInt(), 16);

  // Reopened: the recent list holds it; a press outside closes the menu
  // once the loss of focus is handled, a press on the selector at once.
  QTest::mouseClick(selector, Qt::LeftButton);
  ASSERT_TRUE(menu->isVisible());
  ClickRow(categories, QStringLiteral("Recent Profiles"));
  ASSERT_EQ(profiles->count(), 1);
  EXPECT_EQ(profiles->item(0)->text(), QStringLiteral("MP3 Audio"));
  QTest::mousePress(menu, Qt::LeftButton, {}, QPoint(-30, 40));
  Until([&] { return !menu->isVisible(); }, 2);
  EXPECT_FALSE(menu->isVisible());
  QTest::mouseClick(selector, Qt::LeftButton);
  ASSERT_TRUE(menu->isVisible());
  QTest::mousePress(menu, Qt::LeftButton, {}, menu->mapFromGlobal(s.center()));
  EXPECT_FALSE(menu->isVisible());
  // Keys: Up moves the category, Right goes to the profiles, Enter chooses.
  QTest::mouseClick(selector, Qt::LeftButton);
  ASSERT_TRUE(menu->isVisible());
  QTest::keyClick(categories, Qt::Key_Up);
  QTest::keyClick(menu, Qt::Key_Right);
  EXPECT_TRUE(profiles->hasFocus());
  QTest::keyClick(profiles, Qt::Key_Return);
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(categories->currentItem()->text(), QStringLiteral("Video Sharing Web Sites"));
  EXPECT_EQ(catalogue.CurrentProfile()->descShort, profiles->item(0)->text().toStdString());
  QTest::mouseClick(selector, Qt::LeftButton);
  QTest::keyClick(menu, Qt::Key_Escape);
  Until([&] { return !menu->isVisible(); }, 2);
  EXPECT_FALSE(menu->isVisible());
}

TEST_F(ProfileMenuWidgetTest, DialogShowsTheProfilesRowsAndItsChoicesReachTheProfile) {
  catalogue.SelectProfileById(10);
  AVOutputProfile& tv = *catalogue.CurrentProfile();
  {
    qt::CustomizeSettingsDialog dialog(catalogue, settings, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings"));
    // The TV profile: aspect and TV mode shown, the output format list and
    // the metadata hidden; its size and frame rate follow the TV mode only.
    EXPECT_TRUE(dialog.Control(1544)->isVisible());
    EXPECT_TRUE(dialog.Control(1542)->isVisible());
    EXPECT_FALSE(dialog.Control(1021)->isVisible());
    EXPECT_FALSE(dialog.Control(1559)->isVisible());
    EXPECT_FALSE(dialog.Control(1539)->isEnabled());
    EXPECT_FALSE(dialog.Control(1535)->isEnabled());
    EXPECT_EQ(Current(dialog, 1538), QStringLiteral("2000 KBPS"));
    EXPECT_EQ(Current(dialog, 1534), QStringLiteral("48000 HZ"));
    // A list reads as its label with its entry as its value.
    QAccessibleInterface* quality = QAccessible::queryAccessibleInterface(dialog.Control(1538));
    EXPECT_EQ(quality->text(QAccessible::Name), QStringLiteral("Video Quality"));
    EXPECT_EQ(quality->text(QAccessible::Value), QStringLiteral("2000 KBPS"));
    EXPECT_EQ(dialog.Control(1550)->accessibleName(), QStringLiteral("Default"));

    Choose(dialog, 1544, QStringLiteral("PAL"));
    EXPECT_EQ(Current(dialog, 1539), QStringLiteral("720x576"));
    EXPECT_EQ(Current(dialog, 1535), QStringLiteral("25"));
    Choose(dialog, 1544, QStringLiteral("NTSC"));
    EXPECT_EQ(Current(dialog, 1539), QStringLiteral("720x480"));
    EXPECT_EQ(Current(dialog, 1535), QStringLiteral("29.97"));

    // The slider and its text; a quick setting sets both rates and the volume back to 100.
    auto* volume = qobject_cast<QSlider*>(dialog.Control(1545));
    auto* volumeText = dialog.findChild<QLabel*>(QStringLiteral("id1547"));
    volume->setValue(150);
    EXPECT_EQ(volumeText->text(), QStringLiteral("150%"));
    const auto& quick = *tv.quickSettings.back();
    Choose(dialog, 1032, QString::fromStdString(quick.name));
    EXPECT_EQ(qobject_cast<QComboBox*>(dialog.Control(1538))->currentIndex(), quick.vb);
    EXPECT_EQ(qobject_cast<QComboBox*>(dialog.Control(1540))->currentIndex(), quick.ab);
    EXPECT_EQ(volume->value(), 100);
    EXPECT_EQ(volumeText->text(), QStringLiteral("100%"));

    // Cancel (Esc) leaves the profile as it was.
    Choose(dialog, 1533, QStringLiteral("h264"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(tv.videoCodec.value, "mpeg4");
  }
  {
    // Choices, then OK: the profile takes them; Default then OK: the defaults.
    qt::CustomizeSettingsDialog dialog(catalogue, settings, nullptr);
    Choose(dialog, 1533, QStringLiteral("h264"));
    Choose(dialog, 1544, QStringLiteral("PAL"));
    Choose(dialog, 1540, QStringLiteral("192 KBPS"));
    qobject_cast<QSlider*>(dialog.Control(1545))->setValue(60);
    QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(tv.videoCodec.value, "h264");
    EXPECT_EQ(tv.tvMode.value, "PAL");
    EXPECT_EQ(tv.videoSize.value, "720x576");
    EXPECT_EQ(tv.frameRate.value, "25");
    EXPECT_EQ(tv.audioBitrate.value, "192");
    EXPECT_FLOAT_EQ(tv.volume, 60.0f);
  }
  {
    qt::CustomizeSettingsDialog dialog(catalogue, settings, nullptr);
    EXPECT_EQ(Current(dialog, 1533), QStringLiteral("h264"));
    QTest::mouseClick(dialog.Control(1550), Qt::LeftButton);
    QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
    EXPECT_EQ(tv.videoCodec.value, tv.videoCodec.defaultValue);
    EXPECT_EQ(tv.tvMode.value, "NTSC");
    EXPECT_EQ(tv.audioBitrate.value, tv.audioBitrate.defaultValue);
    EXPECT_FLOAT_EQ(tv.volume, 100.0f);
  }
}

TEST_F(ProfileMenuWidgetTest, AudioProfilesShowAudioRowsAndTheTaggedOneItsMetadata) {
  settings.genreIndex = 400;  // outside the list: "Pop"
  settings.author = "A. Author";
  auto height = [&](int id, bool* metadata) {
    catalogue.SelectProfileById(id);
    qt::CustomizeSettingsDialog dialog(catalogue, settings, nullptr);
    dialog.show();
    EXPECT_FALSE(dialog.Control(1533)->isVisible()) << id;
    EXPECT_TRUE(dialog.Control(1540)->isVisible()) << id;
    *metadata = dialog.Control(1559)->isVisible();
    if (*metadata) {
      auto* genre = qobject_cast<QComboBox*>(dialog.Control(1556));
      EXPECT_EQ(genre->count(), 148);
      EXPECT_EQ(genre->itemText(147), QStringLiteral("Synthpop"));
      EXPECT_EQ(genre->currentText(), QStringLiteral("Pop"));
      EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.Control(1559))->text(), QStringLiteral("A. Author"));
      EXPECT_EQ(dialog.Control(1559)->accessibleName(), QStringLiteral("Author"));
      Choose(dialog, 1556, QStringLiteral("Jazz"));
      qobject_cast<QLineEdit*>(dialog.Control(1561))->setText(QStringLiteral("1999"));
      QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
      EXPECT_EQ(settings.genre, "Jazz");
      EXPECT_EQ(settings.genreIndex, 8);
      EXPECT_EQ(settings.year, "1999");
    }
    return dialog.height();
  };
  bool tagged = false, plain = true;
  const int tall = height(302, &tagged);
  const int shortOne = height(301, &plain);
  EXPECT_TRUE(tagged);
  EXPECT_FALSE(plain);
  EXPECT_GT(tall, shortOne);
}

// A profile chosen in the window's menu (the TV profile, whose dialog opens
// at once) and customised there converts with exactly those values.
TEST_F(ProfileMenuWidgetTest, ProfileCustomisedInTheWindowConvertsWithThoseValues) {
  // The conversion reads the process's settings and profiles, as the program's windows share them.
  SetEngineFolder(TARN_TEST_PROGRAM_DIR);
  SetEncoderLibraryFolder(TARN_TEST_PROGRAM_DIR);
  SetPostProcessProgramFolder(TARN_TEST_PROGRAM_DIR);
  AppSettings& shared = Settings();
  ProfileCatalogue& sharedCatalogue = Catalogue();
  LoadSettings(shared, sharedCatalogue, TARN_TEST_PROGRAM_DIR, home.path(), std::time(nullptr));
  shared.outputFolder = home / "out/";
  sharedCatalogue.SelectProfileById(0);
  MainWindowLink link{MainWindowKind::kTitleRipper};
  auto window = std::make_unique<qt::TitleRipperWindow>(
      MainWindowContext{&shared, &sharedCatalogue, TARN_TEST_PROGRAM_DIR, home.path(), &link});
  window->show();
  window->OpenDisc(kDiscs + "feature");
  auto* grid = window->findChild<QAbstractItemView*>(QStringLiteral("id1000"));
  // The rows arrive while the loading dialog still holds the window.
  ASSERT_TRUE(Until([&] { return grid->model()->rowCount() == 3 && grid->isEnabled(); }));

  auto* selector = window->findChild<qt::ProfileSelector*>(QStringLiteral("id1021"));
  ASSERT_NE(selector, nullptr);
  QTest::mouseClick(selector, Qt::LeftButton);
  ASSERT_TRUE(selector->Menu() && selector->Menu()->isVisible());
  ClickRow(selector->Menu()->Categories(), QStringLiteral("TV / Generic"));
  bool customised = false;
  WhenModal<qt::CustomizeSettingsDialog>([&](qt::CustomizeSettingsDialog* dialog) {
    Choose(*dialog, 1544, QStringLiteral("PAL"));           // 720x576 at 25 pictures a second
    Choose(*dialog, 1533, QStringLiteral("h264"));
    Choose(*dialog, 1538, QStringLiteral("1000 KBPS"));
    Choose(*dialog, 1540, QStringLiteral("96 KBPS"));
    Choose(*dialog, 1534, QStringLiteral("44100 HZ"));
    Choose(*dialog, 1537, QStringLiteral("1"));
    customised = true;
    QTest::mouseClick(dialog->Control(1), Qt::LeftButton);
  });
  ClickRow(selector->Menu()->Profiles(), QStringLiteral("TV Video NTSC / PAL"));
  ASSERT_TRUE(Until([&] { return customised && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(selector->text(), QStringLiteral("TV Video NTSC / PAL"));
  const AVOutputProfile& tv = *sharedCatalogue.CurrentProfile();
  EXPECT_EQ(tv.videoSize.value, "720x576");
  EXPECT_EQ(tv.videoBitrate.value, "1000");
  // The quick-setting list shows the profile's quick setting again.
  auto* quick = window->findChild<QComboBox*>(QStringLiteral("id1032"));
  EXPECT_EQ(quick->currentIndex(), tv.currentQuickSetting.id);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(quick)->text(QAccessible::Name), QStringLiteral("Profile Settings"));

  // The checked main movie (title 2, 64 s) converts.
  const std::string output = shared.outputFolder + "feature[2].mp4";
  QString ending;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    ending = box->text();
    box->accept();
  });
  QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("id1012")), Qt::LeftButton);
  ASSERT_TRUE(Until([&] { return !ending.isEmpty(); }, 600));
  EXPECT_EQ(ending, QStringLiteral("Mission accomplished!"));
  EXPECT_EQ(grid->model()->index(1, 4).data().toString(), QStringLiteral("Completed"));

  const auto video = e2e::ProbeStream(output, "v:0");
  const auto audio = e2e::ProbeStream(output, "a:0");
  ASSERT_FALSE(video.empty()) << output;
  EXPECT_EQ(video.at("codec_name"), "h264");
  EXPECT_EQ(e2e::Number(video, "width"), 720);
  EXPECT_EQ(e2e::Number(video, "height"), 576);
  EXPECT_EQ(Probe(output, "v:0", "r_frame_rate"), "25/1");
  EXPECT_NEAR(std::stod(Probe(output, "v:0", "bit_rate")) / 1000, 1000, 150);
  ASSERT_FALSE(audio.empty());
  EXPECT_EQ(audio.at("codec_name"), "aac");
  EXPECT_EQ(e2e::Number(audio, "sample_rate"), 44100);
  EXPECT_EQ(e2e::Number(audio, "channels"), 1);
  EXPECT_NEAR(std::stod(Probe(output, "a:0", "bit_rate")) / 1000, 96, 16);
  EXPECT_NEAR(e2e::Number(e2e::ProbeFormat(output), "duration"), 64.0, 1.0);
  window.reset();
}

}  // namespace
}  // namespace tarn
