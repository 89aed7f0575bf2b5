// The movie editor's range slider and movie title dialog offscreen: the
// slider's picture (white, black track, blue selection, grey handles, dark
// grey while dragged, 32 pixels high), the signals a mouse drag and the
// keys send with their bit sets, the three parts a screen reader reads and
// sets, and the title dialog refusing a bad name while taking a cleaned one.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ui/qt/movie_editor/movie_title_dialog.h"
#include "ui/qt/movie_editor/range_slider.h"

namespace tarn {
namespace {

class OffscreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "range_slider_widget_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // kept to the end of the process
    (void)app;
  }
};

class RangeSliderTest : public OffscreenTest {
 protected:

  void SetUp() override {
    slider.resize(330, 50);  // the height stays 32; a 300-pixel track
    CMovieEditSlider& m = slider.Model();
    m.SetRange(0, 600);
    m.SetLeft(150);
    m.SetRight(450);
    m.SetPosition(300);
    slider.show();
    slider.activateWindow();
    (void)QTest::qWaitForWindowActive(&slider);
  }

  // Every signal in order, as "changing B" or "changed P".
  std::vector<std::string> Signals() {
    std::vector<std::string> all;
    for (const auto& s : events) all.push_back(s);
    events.clear();
    return all;
  }

  void Watch() {
    QObject::connect(&slider, &qt::RangeSlider::rangeChanging,
                     [this](int bits) { events.push_back("changing " + std::to_string(bits)); });
    QObject::connect(&slider, &qt::RangeSlider::rangeChanged,
                     [this](int part) { events.push_back("changed " + std::to_string(part)); });
  }

  qt::RangeSlider slider;
  std::vector<std::string> events;
};

TEST_F(RangeSliderTest, DrawsTheTrackSelectionAndHandlesAndDarkensTheDraggedOne) {
  EXPECT_EQ(slider.height(), 32);
  QImage picture = slider.Picture();
  EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::white));
  EXPECT_EQ(picture.pixelColor(50, 15), QColor(Qt::black));        // the track's top edge
  EXPECT_EQ(picture.pixelColor(50, 18), QColor(Qt::white));        // inside it, outside the selection
  EXPECT_EQ(picture.pixelColor(120, 18), QColor(0, 0, 255));       // the selection
  EXPECT_EQ(picture.pixelColor(86, 30), QColor(211, 211, 211));    // the start mark's handle
  EXPECT_EQ(picture.pixelColor(244, 30), QColor(211, 211, 211));   // the end mark's handle
  EXPECT_EQ(picture.pixelColor(165, 6), QColor(211, 211, 211));    // the pointer
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(85, 30));
  picture = slider.Picture();
  EXPECT_EQ(picture.pixelColor(86, 30), QColor(128, 128, 128));
  EXPECT_EQ(picture.pixelColor(244, 30), QColor(211, 211, 211));
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(85, 30));
  EXPECT_EQ(slider.Picture().pixelColor(86, 30), QColor(211, 211, 211));
}

TEST_F(RangeSliderTest, MouseAndKeysSendTheChangeBitsThenTheMovedPart) {
  Watch();
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(100, 5));  // nothing there
  EXPECT_EQ(Signals(), std::vector<std::string>{"changing 0"});
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(100, 5));
  EXPECT_TRUE(Signals().empty());

  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(245, 30));  // the end mark
  QTest::mouseMove(&slider, QPoint(265, 30));
  QTest::mouseMove(&slider, QPoint(900, 30));
  QTest::mouseMove(&slider, QPoint(950, 30));
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(950, 30));
  EXPECT_EQ(Signals(), (std::vector<std::string>{"changing 2", "changing 6", "changing 6", "changing 0",
                                                 "changed 2"}));
  EXPECT_EQ(slider.Model().Right(), 600);
  EXPECT_TRUE(slider.hasFocus());

  // The end mark, grabbed last, is the one the keys move.
  QTest::keyClick(&slider, Qt::Key_Left);
  EXPECT_EQ(slider.Model().Right(), 590);
  QTest::keyClick(&slider, Qt::Key_PageDown);
  EXPECT_EQ(slider.Model().Right(), 490);
  QTest::keyClick(&slider, Qt::Key_Right);  // at the maximum after the next move
  QTest::keyClick(&slider, Qt::Key_PageUp);
  QTest::keyClick(&slider, Qt::Key_PageUp);
  EXPECT_EQ(slider.Model().Right(), 600);
  EXPECT_EQ(Signals(), (std::vector<std::string>{"changing 6", "changed 2", "changing 6", "changed 2", "changing 6",
                                                 "changed 2", "changing 6", "changed 2"}));
  // Down chooses the pointer, which moves alone.
  QTest::keyClick(&slider, Qt::Key_Down);
  EXPECT_EQ(slider.Model().SelectedPart(), kRangePosition);
  QTest::keyClick(&slider, Qt::Key_Left);
  EXPECT_EQ(Signals(), (std::vector<std::string>{"changing 4", "changed 4"}));
  QTest::keyClick(&slider, Qt::Key_Down);
  EXPECT_EQ(slider.Model().SelectedPart(), kRangeLeft);
  QTest::keyClick(&slider, Qt::Key_Up);
  EXPECT_EQ(slider.Model().SelectedPart(), kRangePosition);
}

TEST_F(RangeSliderTest, AScreenReaderReadsAndSetsTheMarksAndThePositionInSeconds) {
  Watch();
  QAccessibleInterface* self = QAccessible::queryAccessibleInterface(&slider);
  ASSERT_NE(self, nullptr);
  ASSERT_EQ(self->childCount(), 3);
  const char* names[] = {"Start mark", "End mark", "Position"};
  const double values[] = {15, 45, 30};
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* part = self->child(i);
    EXPECT_EQ(part->text(QAccessible::Name).toStdString(), names[i]);
    EXPECT_EQ(part->role(), QAccessible::Slider);
    QAccessibleValueInterface* value = part->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toDouble(), values[i]);
    EXPECT_EQ(value->maximumValue().toDouble(), 60);
    EXPECT_EQ(self->indexOfChild(part), i);
  }
  self->child(0)->valueInterface()->setCurrentValue(10.0);
  EXPECT_EQ(slider.Model().Left(), 100);
  EXPECT_EQ(slider.Model().Position(), 100);
  self->child(1)->valueInterface()->setCurrentValue(5.0);  // not before the start mark
  EXPECT_EQ(slider.Model().Right(), 100);
  self->child(1)->valueInterface()->setCurrentValue(5.0);  // nothing changes: no signal
  EXPECT_EQ(Signals(), (std::vector<std::string>{"changing 5", "changed 1", "changing 2", "changed 2"}));
}

using MovieTitleDialogTest = OffscreenTest;

TEST_F(MovieTitleDialogTest, RefusesABadNameAndTakesACleanedOne) {
  qt::MovieTitleDialog dialog("feature", nullptr);
  EXPECT_EQ(dialog.Edit()->text(), "feature");
  EXPECT_EQ(dialog.Edit()->objectName(), "id1585");
  // The refusal's message box is answered at once.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("QMessageBox") && w->isVisible()) QTest::keyClick(w, Qt::Key_Return);
  });
  dialog.Edit()->setText("what?");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.Title(), "feature");
  dialog.Edit()->setText("../Trip");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Title(), ".._Trip");
}

}  // namespace
}  // namespace tarn
