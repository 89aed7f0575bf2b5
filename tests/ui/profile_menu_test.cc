// The profile selector and its two-column menu without a display: the
// hover timer, clicks, keys, focus loss and the recent list, on the shipped
// profiles.
#include "ui/profile_menu/profile_menu_logic.h"

#include <gtest/gtest.h>

#include "profiles/profile_catalogue.h"
#include "test_support.h"

namespace tarn {
namespace {

// Stands in for the real view and draws nothing. It keeps the last button face, whether the menu
// is shown and where, and counts hover timers and posted messages, so the tests can check what the
// logic asked of the view. ShowList does nothing.
struct FakeMenuView : ProfileMenuView {
  std::string buttonText;
  int buttonIcon = -1;
  bool shown = false;
  MenuRect where;
  // The hover test uses this count to check that hovering the same pending row twice starts only
  // one timer.
  int timersStarted = 0;
  int lostFocusPosted = 0;
  int profileChangedPosted = 0;
  void SetButtonFace(const std::string& text, int icon) override {
    buttonText = text;
    buttonIcon = icon;
  }
  void ShowMenu(const MenuRect& r) override {
    shown = true;
    where = r;
  }
  void HideMenu() override { shown = false; }
  void ShowList(const ProfileMenuList&) override {}
  void StartHoverTimer(int) override { ++timersStarted; }
  void PostMenuLostFocus() override { ++lostFocusPosted; }
  void PostProfileChanged() override { ++profileChangedPosted; }
};

// Before each test the shipped catalogue is loaded from the source data folder and profile id 10
// is made current. catalogue_ and view_ are declared before menu_, so both are built before the
// logic that is given them.
class ProfileMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(catalogue_.Load(test::SourceDir() + "data/"));
    catalogue_.SelectProfileById(10);  // "TV Video NTSC / PAL", category 8
  }
  // Counts only categories whose hasProfiles is set, in catalogue order, and returns the named
  // one's position among them. For categories A (no profiles), B and C, C gives 1. It gives -1 if
  // no category with profiles has that name.
  int VisibleNumberOf(const std::string& name) const {
    int n = 0;
    for (const auto& c : catalogue_.categories) {
      if (!c->hasProfiles) continue;
      if (c->name == name) return n;
      ++n;
    }
    return -1;
  }
  ProfileCatalogue catalogue_;
  FakeMenuView view_;
  ProfileMenuLogic menu_{catalogue_, view_};
  // The selector's rectangle, with the same numbers the geometry test uses, so the menu opens at
  // the placement checked there.
  const MenuRect selector_{600, 400, 800, 424};
};

TEST(ProfileMenuGeometry, PlacementAndRowHeights) {
  // The menu sits 2 px inside the selector's right edge (798) and 2 px above its top (398), and is
  // 480 by 180. For this selector its left is therefore 318 and its top 218.
  const MenuRect r = MenuPlacement({600, 400, 800, 424});
  EXPECT_EQ(r.right, 798);
  EXPECT_EQ(r.bottom, 398);
  EXPECT_EQ(r.right - r.left, 480);
  EXPECT_EQ(r.bottom - r.top, 180);
  // Every expected height here is the text height plus 24, with a floor of 48. For example 26
  // gives 50, while 13 and 0 give 48. The line counts make no difference in these cases.
  struct Case {
    int height, lines, expected;
  } cases[] = {{13, 1, 48}, {26, 2, 50}, {24, 2, 48}, {39, 3, 63}, {52, 4, 76}, {0, 0, 48}};
  for (const Case& c : cases) EXPECT_EQ(ProfileRowHeight(c.height, c.lines), c.expected) << c.height;
}

TEST_F(ProfileMenuTest, OpensOnTheCurrentProfileAndTheSelectorTogglesIt) {
  menu_.ShowCurrentProfile();
  EXPECT_EQ(view_.buttonText, "TV Video NTSC / PAL");
  EXPECT_EQ(view_.buttonIcon, 8);  // its category's icon

  menu_.SelectorClicked(selector_);
  ASSERT_TRUE(view_.shown);
  EXPECT_TRUE(menu_.MenuShown());
  EXPECT_EQ(view_.where.right, 798);
  // Every category with profiles, in file order; "Recent Profiles" first,
  // "All Profiles" never.
  const auto& rows = menu_.Categories().Rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().title, "Recent Profiles");
  for (const MenuRow& r : rows) EXPECT_NE(r.title, "All Profiles");
  // The category shown first is the one holding the current profile, counted among the visible
  // categories as VisibleNumberOf counts them.
  EXPECT_EQ(menu_.SelectedCategory(), VisibleNumberOf("TV / Generic"));
  EXPECT_EQ(menu_.Categories().Selected(), menu_.SelectedCategory());
  const auto& profiles = menu_.Profiles().Rows();
  // Makes sure the selected index is in range before it is used to index the rows.
  ASSERT_GT(profiles.size(), static_cast<size_t>(menu_.Profiles().Selected()));
  EXPECT_EQ(profiles[menu_.Profiles().Selected()].title, "TV Video NTSC / PAL");
  // The current profile's row is marked, and only it.
  for (size_t i = 0; i < profiles.size(); ++i)
    EXPECT_EQ(profiles[i].current, static_cast<int>(i) == menu_.Profiles().Selected()) << profiles[i].title;

  menu_.SelectorClicked(selector_);  // clicked again while shown: hidden
  EXPECT_FALSE(view_.shown);
  EXPECT_FALSE(menu_.MenuShown());
}

TEST_F(ProfileMenuTest, HoveringACategorySwitchesOnlyWhenTheTimerFindsTheMouseStillThere) {
  menu_.SelectorClicked(selector_);
  const int tv = menu_.SelectedCategory();
  const int flv = VisibleNumberOf("Web Video FLV");
  const int audio = VisibleNumberOf("Audio");

  // A hover only starts the timer and marks the row as pending. The category changes only if the
  // timer then fires for that same pending row.
  menu_.MouseOverRow(kIdCategoryList, flv);
  menu_.MouseOverRow(kIdCategoryList, flv);  // the same pending row: no restart
  EXPECT_EQ(view_.timersStarted, 1);
  // The timer fired for a row other than the pending one, so nothing changes and the pending mark
  // is cleared.
  menu_.HoverTimerFired(kIdCategoryList, audio);  // the mouse moved on meanwhile
  EXPECT_EQ(menu_.SelectedCategory(), tv);
  EXPECT_EQ(menu_.Categories().Pending(), -1);

  menu_.MouseOverRow(kIdCategoryList, tv);  // the selected row: nothing
  EXPECT_EQ(view_.timersStarted, 1);
  menu_.MouseOverRow(kIdCategoryList, flv);
  menu_.HoverTimerFired(kIdCategoryList, flv);
  EXPECT_EQ(menu_.SelectedCategory(), flv);
  // Switching to a category selects its first profile row.
  EXPECT_EQ(menu_.Profiles().Selected(), 0);
  for (const MenuRow& r : menu_.Profiles().Rows()) EXPECT_NE(r.title.find("FLV"), std::string::npos) << r.title;

  // Hovering a profile highlights it and chooses nothing.
  menu_.MouseOverRow(kIdProfileList, 1);
  // On the profile list, a fired hover timer moves only the highlight. The current profile stays
  // listIndex 10, and no change is posted.
  menu_.HoverTimerFired(kIdProfileList, 1);
  EXPECT_EQ(menu_.Profiles().Selected(), 1);
  EXPECT_EQ(catalogue_.CurrentProfile()->listIndex, 10);
  EXPECT_EQ(view_.profileChangedPosted, 0);
  EXPECT_TRUE(view_.shown);
}

TEST_F(ProfileMenuTest, ClickingAProfileChoosesItAndTheRecentListKeepsItsOrder) {
  const int audio = VisibleNumberOf("Audio");
  // Opens the menu, clicks the category and then a profile row, and returns the listIndex of the
  // profile that is now current.
  auto choose = [&](int category, int row) {
    menu_.SelectorClicked(selector_);
    menu_.RowClicked(kIdCategoryList, category);
    menu_.RowClicked(kIdProfileList, row);
    return catalogue_.CurrentProfile()->listIndex;
  };
  const int first = choose(audio, 0);
  EXPECT_FALSE(view_.shown);
  EXPECT_EQ(view_.profileChangedPosted, 1);
  EXPECT_EQ(view_.buttonText, catalogue_.CurrentProfile()->descShort);
  EXPECT_EQ(view_.buttonIcon, 16);
  const int second = choose(audio, 1);
  // Choosing a profile that is already in the recent list leaves it where it is. It does not move
  // to the front or appear twice.
  EXPECT_EQ(choose(audio, 0), first);  // chosen again: stays second in the list

  menu_.SelectorClicked(selector_);
  menu_.RowClicked(kIdCategoryList, 0);  // the recent list
  const auto& recent = menu_.Profiles().Rows();
  ASSERT_EQ(recent.size(), 2u);
  // Category 0 is the recent list. It holds two profiles from three choices, with the later new
  // choice first.
  const auto listed = catalogue_.ListCategoryProfiles(0);
  EXPECT_EQ(listed[0]->listIndex, second);
  EXPECT_EQ(listed[1]->listIndex, first);
  // Each of the three profile clicks posted a change. Opening the recent category posts nothing.
  EXPECT_EQ(view_.profileChangedPosted, 3);
}

TEST_F(ProfileMenuTest, KeysMoveTheSelectionAndEnterChooses) {
  menu_.SelectorClicked(selector_);
  const int tv = menu_.SelectedCategory();
  menu_.KeyStep(kIdCategoryList, +1);
  EXPECT_EQ(menu_.SelectedCategory(), tv + 1);
  menu_.KeyStep(kIdCategoryList, -1);
  EXPECT_EQ(menu_.SelectedCategory(), tv);
  const int rows = static_cast<int>(menu_.Profiles().Rows().size());
  // Stepping past the last row clamps to it, whatever the number of extra steps.
  for (int i = 0; i < rows + 3; ++i) menu_.KeyStep(kIdProfileList, +1);
  EXPECT_EQ(menu_.Profiles().Selected(), rows - 1);  // stops at the last row
  menu_.KeyEnter(kIdProfileList);
  // tv is the visible category number, the same numbering that ListCategoryProfiles takes.
  EXPECT_EQ(catalogue_.CurrentProfile(), catalogue_.ListCategoryProfiles(tv).back());
  EXPECT_FALSE(view_.shown);
}

TEST_F(ProfileMenuTest, FocusLeavingForAnotherWindowHidesTheMenuAndIsLogged) {
  struct Case {
    FocusTarget target;
    int posts;
  } cases[] = {{FocusTarget::kCategoryList, 0},
               {FocusTarget::kProfileList, 0},
               {FocusTarget::kMenu, 0},
               {FocusTarget::kSelector, 0},
               {FocusTarget::kOther, 1}};
  // A fresh view and menu are used for each case, so every post count starts at zero.
  for (const Case& c : cases) {
    FakeMenuView view;
    ProfileMenuLogic menu(catalogue_, view);
    menu.SelectorClicked(selector_);
    test::LogCapture log;
    // The five handles are written to the log in hex without a prefix, so 0x10 appears as 10.
    menu.MenuKillFocus(c.target, {0x10, 0x20, 0x30, 0x40, 0x50});
    EXPECT_EQ(view.lostFocusPosted, c.posts);
    EXPECT_TRUE(log.Contains("CDialogProfileMenu::OnKillFocus, pNewWnd:10, m_pofileGroupList:20, "
                             "m_profileList:30, m_pRealParentWnd:40, this:50, " +
                             std::to_string(c.posts) + "."));
    // Only a focus move to another window posts the loss of focus. The test delivers MenuLostFocus
    // itself, and that is what hides the menu.
    if (c.posts) menu.MenuLostFocus();
    EXPECT_EQ(view.shown, c.posts == 0);
  }
}

// Five rows, 250 px of content in a 180 px view, give a largest scroll of 70. One step scrolls 40
// px. Five more steps stop at 70, and -9 steps stop at 0. Content of 100 px, shorter than the
// view, never scrolls.
TEST(ProfileMenuList, WheelScrollsFortyPixelsAStepWithinTheRows) {
  ProfileMenuList list(kIdProfileList);
  list.SetRows({{}, {}, {}, {}, {}});
  list.SetHeights(250, 180);
  list.Wheel(1);
  EXPECT_EQ(list.ScrollTop(), 40);
  list.Wheel(5);
  EXPECT_EQ(list.ScrollTop(), 70);
  list.Wheel(-9);
  EXPECT_EQ(list.ScrollTop(), 0);
  list.SetHeights(100, 180);
  list.Wheel(1);
  EXPECT_EQ(list.ScrollTop(), 0);
}

TEST_F(ProfileMenuTest, MeasuresAndScrollingFromTheViewBoundTheWheel) {
  menu_.SelectorClicked(selector_);
  // 330 px of content in a 180 px view limits the scroll to 150. A request for 500 clamps to 150,
  // and one wheel step back gives 110.
  menu_.ListMeasured(kIdCategoryList, 330, 180);
  menu_.ListScrolled(kIdCategoryList, 500);  // past the end: the last page
  EXPECT_EQ(menu_.Categories().ScrollTop(), 150);
  menu_.WheelScrolled(kIdCategoryList, -1);
  EXPECT_EQ(menu_.Categories().ScrollTop(), 110);
  // An id that matches neither list is ignored.
  menu_.ListScrolled(kIdProfileList + 1, 10);  // no such list: nothing
  EXPECT_EQ(menu_.Profiles().ScrollTop(), 0);
}

}  // namespace
}  // namespace tarn
