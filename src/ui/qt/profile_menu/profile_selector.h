#pragma once
// The profile selector: a button drawn like a drop-down list with the
// current profile's category icon and short name. Pressing it opens the
// two-column profile menu above it (a popup with the category list and the
// profile list); a press outside the menu or on the selector again closes
// it. The selector implements the menu logic's view and forwards every
// input to it; the logic decides what is shown and chosen.
#include <QAbstractButton>
#include <QFrame>
#include <functional>
#include <memory>

#include "ui/profile_menu/profile_menu_logic.h"

namespace tarn {
class ProfileCatalogue;
}

namespace tarn::qt {

class ProfileMenuListView;
class ProfileSelector;

// The menu window (dialog template 250): categories at x 0 to 150, profiles
// from 150 to 480, 180 high.
class ProfileMenuPopup : public QFrame {
  Q_OBJECT

 public:
  explicit ProfileMenuPopup(ProfileSelector& selector);
  ProfileMenuListView* Categories() const { return categories_; }
  ProfileMenuListView* Profiles() const { return profiles_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  ProfileSelector& selector_;
  ProfileMenuListView* categories_;
  ProfileMenuListView* profiles_;
};

class ProfileSelector : public QAbstractButton, public ProfileMenuView {
  Q_OBJECT

 public:
  // `controlId` becomes the object name ("id1021").
  ProfileSelector(int controlId, QWidget* parent);
  ~ProfileSelector() override;

  // Binds the catalogue; `profileChanged` runs from the event loop after a
  // profile was chosen (the parent window's UM_PROFILE_CHANGED).
  void Bind(ProfileCatalogue& catalogue, std::function<void()> profileChanged);
  ProfileMenuLogic* Logic() const { return logic_.get(); }
  // The menu, created on the first opening.
  ProfileMenuPopup* Menu() const { return menu_; }
  // The face: the profile's short name and category icon (0 to 17).
  void SetFace(const QString& text, int icon);

  // ProfileMenuView
  void SetButtonFace(const std::string& text, int icon) override;
  void ShowMenu(const MenuRect& where) override;
  void HideMenu() override;
  void ShowList(const ProfileMenuList& list) override;
  void StartHoverTimer(int listId) override;
  void PostMenuLostFocus() override;
  void PostProfileChanged() override;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // From the menu: a press outside it (global position), Esc, the menu
  // hidden by the window system, the focus leaving one of its lists.
  void MenuOutsidePress(const QPoint& global);
  void MenuEscape();
  void MenuHidden();
  void ListFocusLeft(QWidget* to);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Toggle();
  void ExpandedChanged();
  ProfileMenuPopup* EnsureMenu();
  FocusHandles Handles(const QWidget* to) const;
  MenuRect ScreenRect() const;

  std::unique_ptr<ProfileMenuLogic> logic_;
  std::function<void()> profileChanged_;
  ProfileMenuPopup* menu_ = nullptr;
  bool hiding_ = false;  // the logic hides the menu itself
};

}  // namespace tarn::qt
