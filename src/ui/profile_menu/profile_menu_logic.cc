/*
 * Runs the two-column menu above the profile selector: categories on the left and the chosen
 * category's profiles on the right. Each list is a ProfileMenuList holding its rows, a selection,
 * a pending hover row and a scroll offset. A hovered row becomes pending and starts a timer, and
 * it is selected only if the mouse is still on it when the timer fires; selecting a category
 * refills the profile list. Clicking a profile, or pressing Enter on one, hides the menu, makes it
 * current, records it as recent and posts the change.
 */
#include "ui/profile_menu/profile_menu_logic.h"

#include <algorithm>

#include "app/log.h"
#include "profiles/profile_catalogue.h"

namespace tarn {

MenuRect MenuPlacement(const MenuRect& selector) {
  MenuRect r;
  // For example, a selector with right 500 and top 400 gives a menu with right 498, bottom 398 and
  // left 498 minus kMenuWidth.
  r.right = selector.right - 2;
  r.bottom = selector.top - 2;
  r.left = r.right - kMenuWidth;
  r.top = r.bottom - kMenuHeight;
  return r;
}

int ProfileRowHeight(int descriptionHeight, int descriptionLines) {
  // Two lines or more get 2 pixels under the last one, so its descenders
  // stay clear of the separator and of the next row's highlight.
  const int height = descriptionHeight + 22 + (descriptionLines >= 2 ? 2 : 0);
  return std::max(height, 48);
}

int SelectorIcon(const AVOutputProfile& p) {
  // A category outside the icon count falls back to icon 0.
  return p.category >= 0 && p.category < kMenuCategoryIcons ? p.category : 0;
}

void ProfileMenuList::SetRows(std::vector<MenuRow> rows) {
  rows_ = std::move(rows);
  // New rows invalidate the old selection, hover and scroll offset, so all three are reset.
  selected_ = -1;
  pending_ = -1;
  scrollTop_ = 0;
}

void ProfileMenuList::Select(int row) {
  if (row >= 0 && static_cast<size_t>(row) < rows_.size()) selected_ = row;
}

void ProfileMenuList::SetHeights(int contentHeight, int viewHeight) {
  contentHeight_ = contentHeight;
  viewHeight_ = viewHeight;
  // Re-clamps the current offset against the new heights.
  Wheel(0);
}

void ProfileMenuList::Wheel(int steps) { ScrollTo(scrollTop_ + steps * kWheelStepPixels); }

void ProfileMenuList::ScrollTo(int top) {
  // For example, content 600 with view 400 allows tops 0 to 200, and content shorter than the view
  // pins the top at 0.
  const int maxTop = std::max(0, contentHeight_ - viewHeight_);
  scrollTop_ = std::clamp(top, 0, maxTop);
}

ProfileMenuLogic::ProfileMenuLogic(ProfileCatalogue& catalogue, ProfileMenuView& view)
    : catalogue_(catalogue), view_(view) {}

void ProfileMenuLogic::ShowCurrentProfile() {
  const AVOutputProfile* p = catalogue_.CurrentProfile();
  if (p) view_.SetButtonFace(p->descShort, SelectorIcon(*p));
}

ProfileMenuList* ProfileMenuLogic::ListById(int id) {
  if (id == kIdCategoryList) return &categories_;
  if (id == kIdProfileList) return &profiles_;
  return nullptr;
}

void ProfileMenuLogic::Create() {
  created_ = true;
  std::vector<MenuRow> rows;
  for (const auto& c : catalogue_.categories)
    if (c->hasProfiles) rows.push_back({c->profileIconIndex, c->name, ""});
  categories_.SetRows(std::move(rows));
  FillProfileList();
}

void ProfileMenuLogic::FillProfileList() {
  std::vector<MenuRow> rows;
  const AVOutputProfile* current = catalogue_.CurrentProfile();
  for (const AVOutputProfile* p : catalogue_.ListCategoryProfiles(category_))
    rows.push_back({p->profileIcon, p->descShort, p->descLong, p == current});
  profiles_.SetRows(std::move(rows));
  // The selection is reapplied after SetRows cleared it; an index out of range leaves the list
  // unselected.
  categories_.Select(category_);
  profiles_.Select(profileRow_);
  view_.ShowList(categories_);
  view_.ShowList(profiles_);
}

void ProfileMenuLogic::SelectorClicked(const MenuRect& selector) {
  if (menuShown_) {
    Hide();
    return;
  }
  if (!created_) Create();
  // Each opening locates the current profile again, so the menu opens on its category and row,
  // with a negative row becoming 0.
  const auto [category, row] = catalogue_.LocateCurrentProfile();
  // A current profile the menu does not list keeps the menu's last choice.
  if (category >= 0) {
    category_ = category;
    profileRow_ = std::max(row, 0);
  }
  FillProfileList();
  view_.ShowMenu(MenuPlacement(selector));
  menuShown_ = true;
}

void ProfileMenuLogic::Hide() {
  view_.HideMenu();
  menuShown_ = false;
}

void ProfileMenuLogic::MouseOverRow(int listId, int row) {
  ProfileMenuList* list = ListById(listId);
  if (!list || row < 0 || static_cast<size_t>(row) >= list->rows_.size()) return;
  // Hovering the selected row, or the row already waiting, does not restart the timer.
  if (row == list->selected_ || row == list->pending_) return;
  list->pending_ = row;
  view_.StartHoverTimer(listId);
}

void ProfileMenuLogic::HoverTimerFired(int listId, int rowUnderMouse) {
  ProfileMenuList* list = ListById(listId);
  if (!list) return;
  const int pending = list->pending_;
  list->pending_ = -1;
  // Nothing is selected if the mouse has left the pending row or a click has already cleared it.
  if (pending < 0 || rowUnderMouse != pending) return;
  list->selected_ = pending;
  view_.ShowList(*list);
  RowSelected(listId, pending);
}

void ProfileMenuLogic::RowClicked(int listId, int row) {
  ProfileMenuList* list = ListById(listId);
  if (!list || row < 0 || static_cast<size_t>(row) >= list->rows_.size()) return;
  list->selected_ = row;
  list->pending_ = -1;
  view_.ShowList(*list);
  RowSelected(listId, row);
  // UM_MENU_ROW_CLICKED: only a click on a profile chooses it.
  if (listId == kIdProfileList) {
    profileRow_ = row;
    ProfileChosen();
  }
}

void ProfileMenuLogic::KeyStep(int listId, int step) {
  ProfileMenuList* list = ListById(listId);
  if (!list || list->rows_.empty()) return;
  const int last = static_cast<int>(list->rows_.size()) - 1;
  // With no selection the first step picks row 0; otherwise the step is clamped to the list, and a
  // step that stays in place does nothing.
  const int row = std::clamp(list->selected_ < 0 ? 0 : list->selected_ + step, 0, last);
  if (row == list->selected_) return;
  list->selected_ = row;
  view_.ShowList(*list);
  RowSelected(listId, row);
}

void ProfileMenuLogic::KeyEnter(int listId) {
  if (listId == kIdProfileList && profiles_.selected_ >= 0) RowClicked(listId, profiles_.selected_);
}

void ProfileMenuLogic::WheelScrolled(int listId, int steps) {
  if (ProfileMenuList* list = ListById(listId)) {
    list->Wheel(steps);
    view_.ShowList(*list);
  }
}

void ProfileMenuLogic::ListMeasured(int listId, int contentHeight, int viewHeight) {
  if (ProfileMenuList* list = ListById(listId)) list->SetHeights(contentHeight, viewHeight);
}

void ProfileMenuLogic::ListScrolled(int listId, int top) {
  if (ProfileMenuList* list = ListById(listId)) list->ScrollTo(top);
}

// UM_MENU_ROW_SELECTED: a category switches the profile list; hovering a
// profile only highlights it.
void ProfileMenuLogic::RowSelected(int listId, int row) {
  if (listId != kIdCategoryList) return;
  category_ = row;
  // A new category starts on its first profile row.
  profileRow_ = 0;
  FillProfileList();
}

// UM_PROFILE_CHANGED at the selector.
void ProfileMenuLogic::ProfileChosen() {
  Hide();
  const auto list = catalogue_.ListCategoryProfiles(category_);
  // A row outside the category's profiles only hides the menu.
  if (profileRow_ < 0 || static_cast<size_t>(profileRow_) >= list.size()) return;
  const int32_t id = list[static_cast<size_t>(profileRow_)]->listIndex;
  catalogue_.SelectProfileById(id);
  ShowCurrentProfile();
  catalogue_.AddRecentProfile(id);
  view_.PostProfileChanged();
}

void ProfileMenuLogic::MenuKillFocus(FocusTarget target, const FocusHandles& h) {
  // Only focus moving outside the menu's own windows closes it; the close is posted and carried
  // out by MenuLostFocus.
  const bool closes = target == FocusTarget::kOther;
  Log(kLogInfo,
      "CDialogProfileMenu::OnKillFocus, pNewWnd:%x, m_pofileGroupList:%x, m_profileList:%x, m_pRealParentWnd:%x, "
      "this:%x, %d.\n",
      static_cast<unsigned>(h.newWindow), static_cast<unsigned>(h.categoryList),
      static_cast<unsigned>(h.profileList), static_cast<unsigned>(h.selector), static_cast<unsigned>(h.menu),
      closes ? 1 : 0);
  if (closes) view_.PostMenuLostFocus();
}

void ProfileMenuLogic::MenuLostFocus() {
  // A posted loss of focus that arrives after the menu is already hidden does nothing.
  if (menuShown_) Hide();
}

}  // namespace tarn
