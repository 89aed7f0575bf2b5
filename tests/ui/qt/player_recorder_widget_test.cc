// The player/recorder window's widgets offscreen: every control carries its
// id as object name and a name a screen reader can read, a real disc plays
// in it on the real engine, the volume slider's zero turns the mute button
// into "Play sound", and the stop button closes the disc.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <ctime>

#include "app/settings.h"
#include "offscreen_app.h"
#include "playback/engine_library.h"
#include "profiles/profile_catalogue.h"
#include "test_support.h"
#include "ui/common/main_window_link.h"
#include "ui/qt/player_recorder/player_recorder_window.h"
#include "test_paths.h"

namespace tarn {
namespace {

const std::string kDiscs = TARN_TEST_DISCS_DIR;

class PlayerRecorderWidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::StartOffscreenApplication();
    SetEngineFolder(TARN_TEST_PROGRAM_DIR);  // the engine beside the program, not beside the test
  }
  static void TearDownTestSuite() { SetEngineFolder(""); }

  void SetUp() override {
    LoadSettings(settings, catalogue, TARN_TEST_PROGRAM_DIR, home.path(), std::time(nullptr));
    settings.outputFolder = home / "out/";
    // The disc plays at once (the core's open reads the process's settings).
    settings.fastForwardToMainMovie = 0;
    Settings().fastForwardToMainMovie = 0;
    window = std::make_unique<qt::PlayerRecorderWindow>(
        MainWindowContext{&settings, &catalogue, TARN_TEST_PROGRAM_DIR, home.path(), &link});
    window->show();
  }

  QWidget* Control(int id) { return window->findChild<QWidget*>(QStringLiteral("id%1").arg(id)); }
  QString Name(int id) { return Control(id)->accessibleName(); }

  test::TempDir home;
  AppSettings settings;
  ProfileCatalogue catalogue;
  MainWindowLink link{MainWindowKind::kPlayer};
  std::unique_ptr<qt::PlayerRecorderWindow> window;
};

TEST_F(PlayerRecorderWidgetTest, EveryControlIsNamedByItsIdAndReadable) {
  const int ids[] = {1004, 1005, 1006, 1010, 1012, 1051, 1052, 1053, 1054, 1055, 1056,
                     1057, 1058, 1059, 1060, 1061, 1062, 1064, 1578, 1581, 1606};
  for (int id : ids) {
    ASSERT_NE(Control(id), nullptr) << id;
    EXPECT_FALSE(Name(id).isEmpty()) << id;
  }
  EXPECT_EQ(window->objectName(), QStringLiteral("id216"));
  EXPECT_EQ(Name(1053), QStringLiteral("Stopped"));
  EXPECT_EQ(Name(1051), QStringLiteral("00:00:00 / 00:00:00"));
  EXPECT_EQ(Name(1055), QStringLiteral("Previous Charpter"));
  EXPECT_EQ(Name(1057), QStringLiteral("Stop (Play/Record)"));
  EXPECT_EQ(Name(1010), QStringLiteral("Switch to title ripper"));
  EXPECT_EQ(Name(1061), QStringLiteral("Mute"));
}

TEST_F(PlayerRecorderWidgetTest, ADiscPlaysTheVolumeMutesAndStopCloses) {
  window->OpenDisc(kDiscs + "feature");
  ASSERT_TRUE(test::RunEventsUntil([&] { return Name(1053) == QStringLiteral("Playing"); }));
  EXPECT_EQ(Name(1056), QStringLiteral("Pause Movie"));
  ASSERT_TRUE(test::RunEventsUntil([&] { return Name(1051).endsWith(QStringLiteral("/ 00:01:12]")); }));

  auto* volume = static_cast<QSlider*>(Control(1062));
  EXPECT_EQ(volume->value(), 100);
  volume->setValue(0);
  EXPECT_EQ(Name(1061), QStringLiteral("Play sound"));

  // Enter and Esc never close the window.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) QTest::keyClick(window.get(), key);
  QApplication::processEvents();
  EXPECT_TRUE(window->isVisible());

  static_cast<QAbstractButton*>(Control(1057))->click();
  EXPECT_EQ(Name(1053), QStringLiteral("Stopped"));
  // Without a disc the window may close.
  EXPECT_TRUE(window->close());
}

}  // namespace
}  // namespace tarn
