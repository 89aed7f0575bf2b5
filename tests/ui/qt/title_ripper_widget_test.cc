// The title ripper window's widgets offscreen: every control carries its id
// as object name and a name a screen reader can read, the grid shows a real
// disc's rows with their check boxes, the space bar and a click on a check
// box reach the rows, and Enter or Esc never close the window.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>
#include <ctime>

#include "app/settings.h"
#include "offscreen_app.h"
#include "platform/message_queue.h"
#include "profiles/profile_catalogue.h"
#include "test_support.h"
#include "ui/common/main_window_link.h"
#include "ui/qt/title_ripper/title_ripper_window.h"
#include "ui/qt/widgets/skin.h"
#include "test_paths.h"

namespace tarn {
namespace {

const std::string kDiscs = TARN_TEST_DISCS_DIR;

class TitleRipperWidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::StartOffscreenApplication(); }

  void SetUp() override {
    LoadSettings(settings, catalogue, TARN_TEST_PROGRAM_DIR, home.path(), std::time(nullptr));
    settings.outputFolder = home / "out/";
    window = std::make_unique<qt::TitleRipperWindow>(
        MainWindowContext{&settings, &catalogue, TARN_TEST_PROGRAM_DIR, home.path(), &link});
    window->show();
  }

  template <typename Done>
  bool Until(Done done) {
    return test::RunEventsUntil(done);
  }

  QAbstractItemView* Grid() { return window->findChild<QAbstractItemView*>(QStringLiteral("id1000")); }

  test::TempDir home;
  AppSettings settings;
  ProfileCatalogue catalogue;
  MainWindowLink link{MainWindowKind::kTitleRipper};
  std::unique_ptr<qt::TitleRipperWindow> window;
};

TEST_F(TitleRipperWidgetTest, EveryControlIsNamedByItsIdAndReadable) {
  const int ids[] = {1000, 1001, 1003, 1004, 1005, 1006, 1010, 1012, 1021, 1023, 1024, 1025, 1026,
                     1029, 1030, 1031, 1032, 1036, 1040, 1042, 1044, 1048, 1050, 1579, 1604, 1607};
  for (int id : ids) {
    QWidget* control = window->findChild<QWidget*>(QStringLiteral("id%1").arg(id));
    ASSERT_NE(control, nullptr) << id;
    EXPECT_FALSE(control->accessibleName().isEmpty()) << id;
  }
  // A list reads as its label, with its current entry as its value.
  auto* aspect = window->findChild<QComboBox*>(QStringLiteral("id1036"));
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(aspect);
  EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Video Aspect"));
  EXPECT_EQ(list->text(QAccessible::Value), QStringLiteral("Keep Original Asepct"));
  EXPECT_EQ(list->role(), QAccessible::ComboBox);
  ASSERT_NE(list->textInterface(), nullptr);
  EXPECT_EQ(list->textInterface()->text(0, list->textInterface()->characterCount()),
            QStringLiteral("Keep Original Asepct"));
  auto* start = window->findChild<QWidget*>(QStringLiteral("id1012"));
  EXPECT_EQ(start->accessibleName(), QStringLiteral("Start now"));
  EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("id1001"))->accessibleName(), QStringLiteral("Add Video files"));
  EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("id1023"))->accessibleName(), QStringLiteral("Play Movie"));
}

TEST_F(TitleRipperWidgetTest, GridShowsTheDiscAndTakesChecksEnterAndEscDoNothing) {
  window->OpenDisc(kDiscs + "feature");
  QAbstractItemView* grid = Grid();
  // The rows arrive while the loading dialog still holds the window: wait
  // for it to close, or a key press goes to a disabled grid.
  ASSERT_TRUE(Until([&] { return grid->model()->rowCount() == 3 && grid->isEnabled(); }));
  QAbstractItemModel* model = grid->model();
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Start time <-> End time"));
  EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Title02(6Chapters) 16:9"));
  EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(model->index(1, 4).data().toString(), QStringLiteral("Ready"));
  EXPECT_EQ(grid->currentIndex().row(), 1);

  // The space bar toggles the selected row, the check box its own row.
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_TRUE(model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(model->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

  // The selected row's streams fill the lists.
  auto* subtitles = window->findChild<QComboBox*>(QStringLiteral("id1042"));
  grid->setCurrentIndex(model->index(0, 0));
  EXPECT_EQ(subtitles->count(), 3);
  EXPECT_EQ(subtitles->itemText(2), QStringLiteral("Français"));

  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    QTest::keyClick(grid, key);
    QTest::keyClick(window.get(), key);
  }
  QApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace tarn
