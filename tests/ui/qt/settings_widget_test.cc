// The settings dialogs' widgets offscreen: every control carries its id as
// object name and its text as accessible name, the clicks and fields reach
// the logic (the start screen pair, Save, the file name on OK), and the
// output settings dialog shows its before-recording box, one row taller,
// only before a recording.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/settings.h"
#include "profiles/profile_catalogue.h"
#include "test_support.h"
#include "ui/qt/profile_menu/profile_selector.h"
#include "ui/qt/settings/general_settings_dialog.h"
#include "ui/qt/settings/output_settings_dialog.h"
#include "ui/qt/widgets/skin.h"
#include "test_paths.h"

namespace tarn {
namespace {

// Every test shares one offscreen application made once for the suite. Each test gets its own
// catalogue with profile 0 selected and a settings record whose output folder is a fresh temporary
// directory, so expected paths can be built from out.path().
class SettingsWidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The platform is read when the QApplication is constructed, so it must be set before that.
    // With "offscreen" the dialogs lay out and take clicks without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "settings_widget_test";
    static char* argv[] = {name, nullptr};
    // QApplication keeps the argc and argv it is given for its whole life, hence the statics. The
    // object is made once and never deleted, so every later test reuses it.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    qt::SetSkinFolder(TARN_TEST_PROGRAM_DIR);
  }

  void SetUp() override {
    ASSERT_TRUE(catalogue.Load(TARN_TEST_PROGRAM_DIR));
    catalogue.SelectProfileById(0);
    settings.outputFolder = out.path();
  }

  // Controls are found by the object name "id" plus the number, e.g. id 1036 becomes "id1036".
  // findChild returns null when no child has that name or when the child is not a Widget.
  template <class Widget = QWidget>
  static Widget* Find(QWidget& dialog, int id) {
    return dialog.findChild<Widget*>(QStringLiteral("id%1").arg(id));
  }

  // Every control of `texts` exists under its id and reads as its text (a
  // field or list as its label without the colon; the profile selector as
  // the profile it shows).
  template <class Texts>
  static void ExpectNamed(QWidget& dialog, const Texts& texts) {
    for (const auto& t : texts) {
      QWidget* control = Find(dialog, t.id);
      ASSERT_NE(control, nullptr) << t.id;
      // The selector's name is the profile it shows, which the output dialog test compares with
      // descShort instead.
      if (qobject_cast<qt::ProfileSelector*>(control)) continue;
      QString expected = QString::fromLatin1(t.text);
      // A label such as "Folder:" is expected to be read as "Folder".
      if (expected.endsWith(QLatin1Char(':'))) expected.chop(1);
      EXPECT_EQ(control->accessibleName(), expected) << t.id;
      // Both the widget's own property and the name the accessibility layer reports are checked,
      // so a name set on only one side fails.
      EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), expected) << t.id;
    }
  }

  test::TempDir out;
  AppSettings settings;
  ProfileCatalogue catalogue;
};

TEST_F(SettingsWidgetTest, GeneralSettingsAreNamedAndSaveTakesTheClickedStartScreen) {
  // Start screen 0 opens with DVD Player chosen, so the clicks below move the choice to List
  // Dialog.
  settings.startScreen = 0;
  qt::GeneralSettingsDialog dialog(settings, nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("General Setting"));
  ExpectNamed(dialog, kGeneralSettingsTexts);
  EXPECT_EQ(Find<QLineEdit>(dialog, kIdGeneralOutputFolder)->text().toStdString(), out.path());

  for (int id : {kIdGeneralDvdPlayer, kIdGeneralListDialog})
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Find(dialog, id))->role(), QAccessible::RadioButton);
  // The two start-screen buttons act as a pair: choosing one clears the other.
  QTest::mouseClick(Find(dialog, kIdGeneralListDialog), Qt::LeftButton);
  EXPECT_FALSE(Find<QRadioButton>(dialog, kIdGeneralDvdPlayer)->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(dialog, kIdGeneralListDialog)->isChecked());
  QTest::mouseClick(Find(dialog, kIdGeneralListDialog), Qt::LeftButton);  // stays chosen
  EXPECT_TRUE(Find<QRadioButton>(dialog, kIdGeneralListDialog)->isChecked());
  // Ticking Shutdown and pressing OK must accept the dialog and write both changes: List Dialog is
  // start screen 1, and the ticked box is stored as 1.
  QTest::mouseClick(Find(dialog, kIdGeneralShutdown), Qt::LeftButton);
  QTest::mouseClick(Find(dialog, kIdSettingsDialogOk), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(settings.startScreen, 1);
  EXPECT_EQ(settings.shutdownComputer, 1);
}

TEST_F(SettingsWidgetTest, OutputSettingsShowTheBoxOnlyBeforeARecordingAndOkTakesTheFileName) {
  // The two dialogs share settings and catalogue and differ only in the before-recording flag.
  // Events are processed after both are shown, so layout and visibility have settled before
  // heights are compared.
  qt::OutputSettingsDialog fromButton(settings, catalogue, false, nullptr);
  fromButton.show();
  qt::OutputSettingsDialog beforeRecording(settings, catalogue, true, nullptr);
  beforeRecording.show();
  QApplication::processEvents();
  EXPECT_EQ(beforeRecording.windowTitle(), QStringLiteral("Ouput Setting"));
  ExpectNamed(beforeRecording, kOutputSettingsTexts);
  EXPECT_TRUE(Find(beforeRecording, kIdOutputBeforeRecording)->isVisible());
  EXPECT_FALSE(Find(fromButton, kIdOutputBeforeRecording)->isVisible());
  // The extra height is the box's row. The bounds of 15 to 45 pixels let the row's exact size
  // follow the style.
  const int row = beforeRecording.height() - fromButton.height();
  EXPECT_GT(row, 15);
  EXPECT_LT(row, 45);
  EXPECT_EQ(fromButton.Selector().accessibleName().toStdString(), catalogue.CurrentProfile()->descShort);
  EXPECT_EQ(fromButton.FolderBrowseButton().accessibleName(), QStringLiteral("Select output folder"));
  // With no output name, the field offers "Unknow" plus the current profile's extension.
  EXPECT_EQ(Find<QLineEdit>(fromButton, kIdOutputFileName)->text().toStdString(),
            "Unknow." + catalogue.CurrentProfile()->ext);

  auto* name = Find<QLineEdit>(fromButton, kIdOutputFileName);
  name->clear();
  // Leading and trailing spaces are trimmed and ':' and '?' become '_', so the typed "  a:b?c " is
  // stored as the name "a_b_c".
  QTest::keyClicks(name, QStringLiteral("  a:b?c "));
  QTest::mouseClick(Find(fromButton, kIdSettingsDialogOk), Qt::LeftButton);
  EXPECT_EQ(fromButton.result(), QDialog::Accepted);
  EXPECT_EQ(settings.outputName, "a_b_c");
  // out.path() is joined to the name with no separator, so it already ends in one. The path is
  // folder, stem, dot, profile extension.
  EXPECT_EQ(settings.outputPath, out.path() + "a_b_c." + catalogue.CurrentProfile()->ext);
}

}  // namespace
}  // namespace tarn
