#pragma once
// The profile selector: a button showing the current profile that opens a
// two-column menu (categories on the left, the hovered or clicked
// category's profiles on the right). The logic here is toolkit-free: the
// selector, the menu and its two lists with their hover timer; the view
// draws them and reports the mouse, keys and focus.
#include <cstdint>
#include <string>
#include <vector>

namespace tarn {

class ProfileCatalogue;
struct AVOutputProfile;

// Messages between the lists, the menu and the selector; the selector
// tells its parent window with UM_PROFILE_CHANGED (0x8094).
constexpr unsigned UM_MENU_ROW_SELECTED = 0x8091;
constexpr unsigned UM_MENU_LOST_FOCUS = 0x8092;
constexpr unsigned UM_MENU_ROW_CLICKED = 0x8093;

constexpr int kIdCategoryList = 1315;
constexpr int kIdProfileList = 1316;
constexpr int kHoverTimerId = 2029;
constexpr int kHoverTimerMs = 50;
constexpr int kMenuWidth = 480;
constexpr int kMenuHeight = 180;
constexpr int kCategoryListWidth = 150;  // the profile list takes x 150 to 480
constexpr int kMenuCategoryIcons = 18;
constexpr int kMenuProfileIcons = 72;
constexpr int kWheelStepPixels = 40;
constexpr int kCategoryRowHeight = 22;

struct MenuRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The menu sits above the selector, right-aligned: its right edge 2 pixels
// left of the selector's right edge, its bottom 2 pixels above its top.
MenuRect MenuPlacement(const MenuRect& selector);

// A profile row's height: its long description measured in a box (list
// width - 90) wide, plus 22 for the title, plus 2 more for two lines or
// more, at least 48.
int ProfileRowHeight(int descriptionHeight, int descriptionLines);

// The category icon the selector button shows for a profile: its category
// (0 to 17), icon 0 for any other category.
int SelectorIcon(const AVOutputProfile& profile);

struct MenuRow {
  int icon = 0;
  std::string title;
  std::string text;
  bool current = false;  // a profile row of the current profile, marked in the list
};

// One custom-drawn list of the menu: rows, the selected row and the row
// waiting for the hover timer, and the scroll position.
class ProfileMenuList {
 public:
  explicit ProfileMenuList(int id) : id_(id) {}
  int Id() const { return id_; }
  const std::vector<MenuRow>& Rows() const { return rows_; }
  int Selected() const { return selected_; }
  int Pending() const { return pending_; }
  int ScrollTop() const { return scrollTop_; }

  void SetRows(std::vector<MenuRow> rows);
  // Selects `row` when it exists (the list's own selection, no message).
  void Select(int row);
  // Sets the height of everything the rows take and of the visible area,
  // for the wheel's limits.
  void SetHeights(int contentHeight, int viewHeight);
  // Scrolls by `steps` wheel steps (positive: down); keeps the rows in view.
  void Wheel(int steps);
  // Scrolls to `top` pixels, kept inside the rows.
  void ScrollTo(int top);

 private:
  friend class ProfileMenuLogic;
  int id_;
  std::vector<MenuRow> rows_;
  int selected_ = -1;
  int pending_ = -1;
  int scrollTop_ = 0;
  int contentHeight_ = 0;
  int viewHeight_ = 0;
};

// What the menu's focus moved to.
enum class FocusTarget { kCategoryList, kProfileList, kMenu, kSelector, kOther };

// The window handles logged when the menu loses the focus.
struct FocusHandles {
  uintptr_t newWindow = 0, categoryList = 0, profileList = 0, selector = 0, menu = 0;
};

class ProfileMenuView {
 public:
  virtual ~ProfileMenuView() = default;
  // The button's text and category icon (0 to 17).
  virtual void SetButtonFace(const std::string& text, int icon) = 0;
  virtual void ShowMenu(const MenuRect& where) = 0;  // shown and given the focus
  virtual void HideMenu() = 0;
  virtual void ShowList(const ProfileMenuList& list) = 0;  // rows, selection, scroll
  // (Re)starts the 50 ms hover timer of a list; when it fires the view
  // calls HoverTimerFired with the row under the mouse then.
  virtual void StartHoverTimer(int listId) = 0;
  // Queues UM_MENU_LOST_FOCUS for the selector: the view calls
  // MenuLostFocus later from its event loop.
  virtual void PostMenuLostFocus() = 0;
  // Posts UM_PROFILE_CHANGED to the selector's parent window.
  virtual void PostProfileChanged() = 0;
};

// The selector button with its menu.
class ProfileMenuLogic {
 public:
  ProfileMenuLogic(ProfileCatalogue& catalogue, ProfileMenuView& view);

  // Shows the current profile on the button.
  void ShowCurrentProfile();
  bool MenuShown() const { return menuShown_; }
  bool MenuCreated() const { return created_; }
  int SelectedCategory() const { return category_; }
  int SelectedProfileRow() const { return profileRow_; }
  const ProfileMenuList& Categories() const { return categories_; }
  const ProfileMenuList& Profiles() const { return profiles_; }

  // The button pressed (the view passes its rectangle on the screen): hides
  // a shown menu, otherwise opens it.
  void SelectorClicked(const MenuRect& selector);

  // List input, with the list's control id and the row (-1: no row).
  void MouseOverRow(int listId, int row);
  void HoverTimerFired(int listId, int rowUnderMouse);
  void RowClicked(int listId, int row);
  // Up (-1) and Down (+1) move the selection by one row, as a selection by
  // hover does; Enter on the profile list chooses its selected row.
  void KeyStep(int listId, int step);
  void KeyEnter(int listId);
  void WheelScrolled(int listId, int steps);
  // The view measured a list's rows (all of them, and the visible part) or
  // scrolled it itself (a scroll bar, a key moving the selection into view).
  void ListMeasured(int listId, int contentHeight, int viewHeight);
  void ListScrolled(int listId, int top);

  // The menu or one of its lists lost the focus to `target`.
  void MenuKillFocus(FocusTarget target, const FocusHandles& handles);
  // UM_MENU_LOST_FOCUS arrived at the selector.
  void MenuLostFocus();

 private:
  void Create();
  void FillProfileList();
  void RowSelected(int listId, int row);
  void ProfileChosen();
  void Hide();
  ProfileMenuList* ListById(int id);

  ProfileCatalogue& catalogue_;
  ProfileMenuView& view_;
  ProfileMenuList categories_{kIdCategoryList};
  ProfileMenuList profiles_{kIdProfileList};
  bool created_ = false;
  bool menuShown_ = false;
  int category_ = 0;
  int profileRow_ = 0;
};

}  // namespace tarn
