// The crop dialogs' widgets offscreen: every control carries its id as
// object name and a name a screen reader can read (the arrow buttons their
// tooltips), and the crop panel ends on OK, Cancel, the close box or its
// owner's request, telling the owner's queue once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "app/user_messages.h"
#include "platform/message_queue.h"
#include "ui/crop_editor/crop_lines.h"
#include "ui/crop_editor/dialog_edit_inputsize.h"
#include "ui/qt/crop_editor/crop_editor_dialog.h"
#include "ui/qt/crop_editor/crop_panel_dialog.h"
#include "ui/qt/widgets/skin.h"
#include "test_paths.h"

namespace tarn {
namespace {

class CropDialogsWidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "crop_dialogs_widget_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // kept to the end of the process
    (void)app;
    qt::SetSkinFolder(TARN_TEST_PROGRAM_DIR);
  }
};

template <typename T = QWidget>
T* Control(QWidget& dialog, int id) {
  return dialog.findChild<T*>(QStringLiteral("id%1").arg(id));
}

// The controls both dialogs share.
void ExpectCropControls(QWidget& dialog) {
  for (const CropLineButton& b : CropLineButtons()) {
    auto* button = Control<QAbstractButton>(dialog, b.id);
    ASSERT_NE(button, nullptr) << b.tooltip;
    EXPECT_EQ(button->accessibleName().toStdString(), b.tooltip);
    EXPECT_EQ(button->toolTip().toStdString(), b.tooltip);
  }
  ASSERT_NE(Control<QAbstractButton>(dialog, kIdCropReset), nullptr);
  EXPECT_EQ(Control(dialog, kIdCropReset)->accessibleName(), QStringLiteral("Reset"));
  ASSERT_NE(Control<QLabel>(dialog, kIdCropAspectText), nullptr);
  EXPECT_EQ(Control(dialog, kIdCropAspectText)->accessibleName(), QStringLiteral("Trimed video aspect ratio:"));
  EXPECT_EQ(Control(dialog, 1)->accessibleName(), QStringLiteral("OK"));
  EXPECT_EQ(Control(dialog, 2)->accessibleName(), QStringLiteral("Cancel"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Video Crop"));
}

TEST_F(CropDialogsWidgetTest, EditorControlsAreNamed) {
  qt::CropEditorDialog editor({}, "/nonexistent/", 1, nullptr);
  EXPECT_EQ(editor.objectName(), QStringLiteral("id225"));
  EXPECT_TRUE(editor.isModal());
  ExpectCropControls(editor);
  EXPECT_EQ(Control(editor, kIdCropEditorPlay)->accessibleName(), QStringLiteral("Play"));
  EXPECT_EQ(Control(editor, kIdCropEditorPosition)->accessibleName(), QStringLiteral("Position: 00:00:00"));
  EXPECT_EQ(Control(editor, kIdCropEditorSlider)->accessibleName(), QStringLiteral("Position"));
  EXPECT_NE(Control(editor, kIdCropEditorPane), nullptr);
}

TEST_F(CropDialogsWidgetTest, PanelEndsOnceAndTellsItsOwner) {
  int closed = 0;
  platform::MessageQueue owner([&](const platform::Message& m) -> intptr_t {
    if (m.message == UM_CROP_SETTINGS_CLOSED) ++closed;
    return 0;
  });
  enum class End { kOk, kCancel, kCloseBox, kOwner };
  for (End end : {End::kOk, End::kCancel, End::kCloseBox, End::kOwner}) {
    closed = 0;
    QPointer<qt::CropPanelDialog> panel = qt::OpenCropPanel(nullptr, owner.Id());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->objectName(), QStringLiteral("id207"));
    EXPECT_FALSE(panel->isModal());
    EXPECT_TRUE(panel->isVisible());
    ExpectCropControls(*panel);
    // Without a disc the arrow buttons do nothing.
    QTest::mouseClick(Control<QAbstractButton>(*panel, kIdDownTopLine), Qt::LeftButton);
    switch (end) {
      case End::kOk: QTest::mouseClick(Control<QAbstractButton>(*panel, 1), Qt::LeftButton); break;
      case End::kCancel: QTest::mouseClick(Control<QAbstractButton>(*panel, 2), Qt::LeftButton); break;
      case End::kCloseBox: panel->close(); break;
      case End::kOwner: panel->RequestClose(); break;
    }
    EXPECT_EQ(closed, 1) << static_cast<int>(end);
    // The panel deletes itself (deferred deletes posted outside any event
    // handler run when asked for).
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel) << static_cast<int>(end);
  }
}

}  // namespace
}  // namespace tarn
