// The skinned controls' logic: which picture a button shows, the progress
// dialog's modes and preview box, the notifier's movement and edge, the
// about box's texts.
#include <gtest/gtest.h>

#include "app/log_message_box.h"
#include "app/settings.h"
#include "app/user_messages.h"
#include "test_support.h"
#include "ui/common/about_box_logic.h"
#include "ui/common/image_button_face.h"
#include "ui/common/notifier_logic.h"
#include "ui/common/progress_dialog_logic.h"

namespace tarn {
namespace {

// With three pictures, pressed beats hover and hover beats normal; with two there is no pressed
// picture, so a pressed button shows hover or normal by whether the mouse is over it; with one the
// index is always 0.
TEST(ImageButtonFaceTest, PressedOverAndNormalPickTheirPicture) {
  struct Case {
    bool pressed, over;
    int count, expected;
  };
  for (const Case& c : {Case{true, true, 3, kPicturePressed}, Case{true, false, 3, kPicturePressed},
                        Case{false, true, 3, kPictureHover}, Case{false, false, 3, kPictureNormal},
                        Case{true, false, 2, kPictureNormal}, Case{true, true, 2, kPictureHover},
                        Case{true, true, 1, 0}, Case{false, false, 1, 0}}) {
    EXPECT_EQ(ButtonPictureIndex(c.pressed, c.over, c.count), c.expected)
        << c.pressed << c.over << c.count;
  }
}

// Keeps the last value each setter received, so the test reads what the logic pushed to the view;
// bar starts at -1 so a missing SetBar call shows.
class RecordingProgressView : public ProgressDialogView {
 public:
  void SetCaption(const std::string& c) override { caption = c; }
  void SetBar(int p) override { bar = p; }
  void SetText(const std::string& t) override { text = t; }
  void SetPreviewBoxShown(bool s) override { boxShown = s; }
  void SetPreviewBoxChecked(bool c) override { boxChecked = c; }
  std::string caption, text;
  int bar = -1;
  bool boxShown = false, boxChecked = false;
};

TEST(ProgressDialogLogicTest, CancelAsksTheModesQuestionAndThePreviewBoxFollowsTheSetting) {
  std::vector<uint32_t> asked;
  // The owner's handler records each message id in order of arrival and answers 1, so the test can
  // check which confirmation each Cancel asked for.
  platform::MessageQueue owner([&asked](const platform::Message& m) {
    asked.push_back(m.message);
    return intptr_t{1};
  });
  AppSettings settings;
  // The box is inverted against the setting: 0 leaves it checked after Init, and each toggle flips
  // both the setting and the box.
  settings.displayVideoWhenConvert = 0;
  RecordingProgressView view;
  ProgressDialogLogic logic(view, settings, owner.Id());
  logic.Init("Converting Title 1");
  EXPECT_EQ(view.caption, "Converting Title 1");
  EXPECT_EQ(view.bar, 0);
  EXPECT_TRUE(view.boxShown);
  EXPECT_TRUE(view.boxChecked);
  EXPECT_EQ(logic.Mode(), kProgressModeRecording);

  // A progress of 140 is held at 100 on the bar, while the text is passed through as given.
  logic.SetProgress(140, "00:01:00 / 00:02:00");
  EXPECT_EQ(view.bar, 100);
  EXPECT_EQ(view.text, "00:01:00 / 00:02:00");
  logic.Cancel();

  logic.TogglePreview();
  EXPECT_EQ(settings.displayVideoWhenConvert, 1);
  EXPECT_FALSE(view.boxChecked);
  logic.TogglePreview();
  EXPECT_EQ(settings.displayVideoWhenConvert, 0);
  EXPECT_TRUE(view.boxChecked);

  // Remux progress switches the mode and replaces the caller's text with kRemuxingText.
  logic.SetRemuxProgress(42);
  EXPECT_EQ(logic.Mode(), kProgressModeRemuxing);
  EXPECT_EQ(view.bar, 42);
  EXPECT_EQ(view.text, kRemuxingText);
  logic.Cancel();
  EXPECT_EQ(asked, (std::vector<uint32_t>{UM_CONFIRM_CANCEL_RECORD, UM_CONFIRM_CANCEL_REMUX}));
}

TEST(NotifierTest, ThePanelEdgeIsTheSideTheWorkAreaLeavesOut) {
  const ScreenRect screen{0, 0, 1280, 800};
  // The work area stops 40 pixels short of the 800-pixel screen's bottom, so the panel edge is the
  // bottom.
  EXPECT_EQ(FindPanelEdge(screen, {0, 0, 1280, 760}), PanelEdge::kBottom);
  EXPECT_EQ(FindPanelEdge(screen, {0, 32, 1280, 768}), PanelEdge::kTop);
  EXPECT_EQ(FindPanelEdge(screen, {48, 0, 1232, 800}), PanelEdge::kLeft);
  EXPECT_EQ(FindPanelEdge(screen, {0, 0, 1232, 800}), PanelEdge::kRight);
  // A work area equal to the screen leaves no side out and falls back to kBottom.
  EXPECT_EQ(FindPanelEdge(screen, screen), PanelEdge::kBottom);
}

TEST(NotifierTest, ItSlidesInStaysAndSlidesOutFromThePanelsEdge) {
  const ScreenRect screen{0, 0, 1280, 800};
  const ScreenRect work{0, 32, 1280, 768};  // panel on top
  // With these numbers the notifier sits at 1280 - 300 = 980 and starts 100 pixels above the work
  // area's top, sliding down 100 pixels in 500 ms.
  NotifierMotion motion(300, 100);
  motion.Show("A new version is ready", screen, work);
  EXPECT_EQ(motion.X(), 980);
  EXPECT_EQ(motion.Y(), 32 - 100);  // just outside the top edge
  motion.Advance(250);
  EXPECT_EQ(motion.Y(), 32 - 50);
  motion.Advance(250);
  EXPECT_EQ(motion.CurrentState(), NotifierMotion::State::kShowing);
  EXPECT_EQ(motion.Y(), 32);
  // The stay lasts 3000 ms: 2999 ms keeps it showing and the next millisecond starts the slide
  // out.
  motion.Advance(2999);
  EXPECT_EQ(motion.CurrentState(), NotifierMotion::State::kShowing);
  motion.Advance(1);
  EXPECT_EQ(motion.CurrentState(), NotifierMotion::State::kDisappearing);
  motion.Advance(250);
  // Shown again while leaving: fully in, and the stay starts over.
  motion.Show("again", screen, work);
  EXPECT_EQ(motion.CurrentState(), NotifierMotion::State::kShowing);
  EXPECT_EQ(motion.Y(), 32);
  motion.Advance(2000);
  motion.Show("again", screen, work);  // restarts the stay
  motion.Advance(2999);
  EXPECT_EQ(motion.CurrentState(), NotifierMotion::State::kShowing);
  motion.Advance(1);
  // Advance returns true while the notifier is still on screen; the slide out takes 500 ms, so its
  // last millisecond hides it and returns false.
  EXPECT_TRUE(motion.Advance(499));
  EXPECT_FALSE(motion.Advance(1));
  EXPECT_EQ(motion.CurrentState(), NotifierMotion::State::kHidden);
}

// The Help button opens this page in the program folder.
TEST(HelpPageTest, IsShippedInTheProgramFolder) {
  const std::string page = test::ReadFile(test::ProgramDir() + "help/overview.htm");
  EXPECT_NE(page.find("<title>Tarn Orvane Help</title>"), std::string::npos);
}

TEST(AboutBoxTest, VersionAndAddressesComeFromLinkIni) {
  const AboutBoxTexts texts = ReadAboutBoxTexts(test::ProgramDir());
  EXPECT_EQ(texts.version, "Version 1.0.0");
  EXPECT_EQ(texts.homePage, "http://www.tarnsoftware.example/");
  EXPECT_EQ(texts.support, "http://www.tarnsoftware.example/support/");

  test::TempDir empty;
  test::RecordingPrompt prompt;
  // The recording prompt is a local of this test, so it is unset again right after the one call
  // that should show a message.
  SetMessagePrompt(&prompt);
  const AboutBoxTexts missing = ReadAboutBoxTexts(empty.path());
  SetMessagePrompt(nullptr);
  const std::vector<std::string>& shown = prompt.shown;
  // Without link.ini the version keeps only its fixed prefix and the addresses stay empty.
  EXPECT_EQ(missing.version, "Version ");
  EXPECT_TRUE(missing.homePage.empty());
  ASSERT_EQ(shown.size(), 1u);
  // Exactly one message names the full path of the missing file.
  EXPECT_EQ(shown[0], "Cannot find ini file: " + empty.path() + "link.ini!");
}

}  // namespace
}  // namespace tarn
