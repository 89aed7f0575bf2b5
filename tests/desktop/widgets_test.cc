// The shared widgets on Qt's offscreen platform: the image button's
// pictures and names, the picture pane's black mode and fill, and the
// progress presenter with its dialog's Cancel and preview box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QPushButton>
#include <cstdlib>

#include "app/settings.h"
#include "app/user_messages.h"
#include "test_support.h"
#include "ui/common/image_button_face.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/image_button.h"
#include "ui/qt/widgets/loading_dialog.h"
#include "ui/qt/widgets/picture_pane.h"
#include "ui/qt/widgets/progress_dialog.h"
#include "ui/qt/widgets/progress_presenter.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {
namespace {

class WidgetsTest : public ::testing::Test {
 protected:
  // QT_QPA_PLATFORM must be set before the QApplication is built; argc and argv are static because
  // Qt needs them valid for the application's lifetime, and the application is never deleted, so
  // it outlives every test in the suite.
  static void SetUpTestSuite() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "desktop_widget_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    // Skin pictures such as ScreenBackground.svg are then looked up in the program folder.
    SetSkinFolder(test::ProgramDir());
  }
};

TEST_F(WidgetsTest, ImageButtonFollowsMouseAndPressAndIsNamedByItsTooltip) {
  // The control number becomes the object name with an id prefix, and the tip becomes the
  // accessible name.
  ImageButton button(1012);
  button.SetFace(QStringLiteral("start"));
  button.SetTip(QStringLiteral("Start now"));
  EXPECT_EQ(button.objectName(), QStringLiteral("id1012"));
  EXPECT_EQ(button.accessibleName(), QStringLiteral("Start now"));
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);

  EXPECT_EQ(button.PictureIndex(), kPictureNormal);
  // Sending the enter event straight to the button sets hover without a real mouse; pressing
  // overrides it, and a leave after release returns to normal.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&button, &enter);
  EXPECT_EQ(button.PictureIndex(), kPictureHover);
  button.setDown(true);
  EXPECT_EQ(button.PictureIndex(), kPicturePressed);
  button.setDown(false);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  EXPECT_EQ(button.PictureIndex(), kPictureNormal);
}

TEST_F(WidgetsTest, PicturePaneFillsItselfExactlyAndStaysBlackInMode1) {
  PicturePane pane;
  // Non-black corners at (0,0) and (300,96) in a pane of other proportions show the picture is
  // stretched over the whole pane.
  pane.resize(301, 97);  // not the picture's proportions
  ASSERT_TRUE(pane.LoadBackground(SkinPicture(QStringLiteral("ScreenBackground.svg"))));
  auto blackAt = [](const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); };
  QImage shown = pane.grab().toImage();
  EXPECT_FALSE(blackAt(shown, 0, 0));
  EXPECT_FALSE(blackAt(shown, 300, 96));
  pane.SetMode(PicturePane::kShowBlack);
  QImage black = pane.grab().toImage();
  // Every eighth pixel in both directions is sampled to check that black mode covers the pane.
  for (int y = 0; y < black.height(); y += 8)
    for (int x = 0; x < black.width(); x += 8) ASSERT_TRUE(blackAt(black, x, y)) << x << "," << y;
  // A picture that cannot be read leaves the pane as it was.
  EXPECT_FALSE(pane.LoadBackground(QStringLiteral("/nonexistent/picture.png")));
  EXPECT_EQ(pane.CurrentMode(), PicturePane::kShowBlack);
}

TEST_F(WidgetsTest, ProgressPresenterReplacesDisablesAndAsksThroughTheOwner) {
  std::vector<uint32_t> asked;
  platform::MessageQueue ownerQueue([&asked](const platform::Message& m) {
    asked.push_back(m.message);
    return intptr_t{1};
  });
  AppSettings settings;
  // A setting of 1 leaves the preview box unchecked; clicking it stores 0 and checks it.
  settings.displayVideoWhenConvert = 1;
  QWidget owner;
  ProgressPresenter presenter(owner, settings, ownerQueue.Id());
  presenter.OpenProgress("Converting A");
  // QPointer becomes null once the dialog is deleted, which is how the replacement is observed.
  QPointer<ProgressDialog> first = presenter.Progress();
  presenter.OpenProgress("Converting B");
  EXPECT_TRUE(first.isNull());  // the open one was replaced
  ProgressDialog* dialog = presenter.Progress();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Converting B"));
  // While a progress dialog is open the owner widget is disabled, and CloseProgress enables it
  // again.
  EXPECT_FALSE(owner.isEnabled());

  // Controls are found by their id object names, 1578 for the preview box and 1577 for Cancel.
  auto* preview = dialog->findChild<QCheckBox*>(QStringLiteral("id1578"));
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(preview->isChecked());
  preview->click();
  EXPECT_EQ(settings.displayVideoWhenConvert, 0);
  EXPECT_TRUE(preview->isChecked());

  auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("id1577"));
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->accessibleName(), QStringLiteral("Cancel"));
  // After remux progress, both the Cancel button and closing the window ask the remux question,
  // and the dialog is still open afterwards.
  presenter.SetRemuxProgress(10);
  cancel->click();
  dialog->close();  // the close box asks too, and the dialog stays
  EXPECT_EQ(asked, (std::vector<uint32_t>{UM_CONFIRM_CANCEL_REMUX, UM_CONFIRM_CANCEL_REMUX}));
  EXPECT_TRUE(presenter.ProgressOpen());

  presenter.CloseProgress();
  EXPECT_FALSE(presenter.ProgressOpen());
  EXPECT_TRUE(owner.isEnabled());

  // The loading dialog disables the owner too and takes its accessible name from kLoadingText.
  presenter.OpenLoading();
  EXPECT_FALSE(owner.isEnabled());
  ASSERT_NE(presenter.Loading(), nullptr);
  EXPECT_EQ(presenter.Loading()->accessibleName(), QString::fromLatin1(kLoadingText));
  presenter.CloseLoading();
  EXPECT_TRUE(owner.isEnabled());
}

TEST_F(WidgetsTest, ControlsAreNamedByTextOrTooltip) {
  QPushButton button(QStringLiteral("&Save && Close"));
  // A single ampersand marks a mnemonic and is dropped, while a doubled one stands for a literal
  // ampersand, giving Save & Close.
  NameControl(button, 1029);
  EXPECT_EQ(button.objectName(), QStringLiteral("id1029"));
  EXPECT_EQ(button.accessibleName(), QStringLiteral("Save & Close"));
  QPushButton icon;
  icon.setToolTip(QStringLiteral("Select output folder"));
  // A control with no text is named by its tooltip instead.
  NameControl(icon, 1030);
  EXPECT_EQ(icon.accessibleName(), QStringLiteral("Select output folder"));
}

}  // namespace
}  // namespace tarn::qt
