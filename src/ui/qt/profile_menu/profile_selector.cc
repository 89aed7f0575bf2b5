/*
 * Connects a drop-down-styled button to ProfileMenuLogic through a two-list popup. The selector
 * owns the logic and creates the popup on first use. The popup and its lists pass presses, keys,
 * focus changes and hides back through the selector, which turns each into a logic call with a
 * FocusTarget and the widgets' handles. The logic then calls the ProfileMenuView methods here to
 * show, fill or hide the menu and to change the face. The hiding_ flag keeps hides and focus
 * losses that the logic itself starts from being reported back to it.
 */
#include "ui/qt/profile_menu/profile_selector.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "ui/qt/profile_menu/profile_menu_list.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {
namespace {

constexpr int kMenuTemplateId = 250;
constexpr int kFaceIconSize = 24;

// Walks up from `widget` itself through its parents. A null `widget` gives false.
bool Within(const QWidget* widget, const QWidget* ancestor) {
  for (; widget; widget = widget->parentWidget())
    if (widget == ancestor) return true;
  return false;
}

// The selector on the accessibility bus: a button that expands, with the
// menu's two lists as its children while the menu is open (a popup window
// is no child of the application there, as a drop-down list's popup is not).
class SelectorAccessible : public QAccessibleWidget {
 public:
  // Reported as a button, with expandable and expanded set in state().
  explicit SelectorAccessible(ProfileSelector* selector) : QAccessibleWidget(selector, QAccessible::Button) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Open();
    return s;
  }
  // The two children are the category list (index 0) and the profile list (index 1), and only
  // while the popup is visible.
  int childCount() const override { return Open() ? 2 : 0; }
  QAccessibleInterface* child(int index) const override {
    if (!Open() || index < 0 || index > 1) return nullptr;
    ProfileMenuPopup* menu = Selector()->Menu();
    return QAccessible::queryAccessibleInterface(index == 0 ? menu->Categories() : menu->Profiles());
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Matches on the underlying QObject, because the interface passed in need not be the same one
    // child() returns.
    for (int i = 0; i < childCount(); ++i)
      if (child && this->child(i) && child->object() == this->child(i)->object()) return i;
    return -1;
  }
  QStringList actionNames() const override { return {pressAction(), showMenuAction(), setFocusAction()}; }
  void doAction(const QString& name) override {
    // Both press and show-menu go through click(), so the clicked connection in the constructor
    // reaches Toggle.
    if (name == pressAction() || name == showMenuAction()) Selector()->click();
    else QAccessibleWidget::doAction(name);
  }

 private:
  ProfileSelector* Selector() const { return static_cast<ProfileSelector*>(widget()); }
  bool Open() const { return Selector()->Menu() && Selector()->Menu()->isVisible(); }
};

QAccessibleInterface* SelectorAccessibleFactory(const QString& className, QObject* object) {
  // Returns null for every other class, so Qt falls back to its other factories.
  if (className == QLatin1String(ProfileSelector::staticMetaObject.className()) && object && object->isWidgetType())
    return new SelectorAccessible(static_cast<ProfileSelector*>(object));
  return nullptr;
}

}  // namespace

ProfileMenuPopup::ProfileMenuPopup(ProfileSelector& selector)
    : QFrame(&selector, Qt::Popup), selector_(selector) {
  // The object name becomes "id250", the same pattern NameControl gives the controls.
  setObjectName(QStringLiteral("id%1").arg(kMenuTemplateId));
  setAccessibleName(QStringLiteral("Output Format"));
  setAttribute(Qt::WA_NoMouseReplay);  // a press that closes the menu does nothing else
  setFrameShape(QFrame::NoFrame);
  // Both lists stay unbound until EnsureMenu binds them to the selector's logic.
  categories_ = new ProfileMenuListView(kIdCategoryList, this);
  profiles_ = new ProfileMenuListView(kIdProfileList, this);
  categories_->setFixedWidth(kCategoryListWidth);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(categories_);
  // The category list keeps its fixed width, and the profile list takes the rest of the width
  // (stretch 1).
  layout->addWidget(profiles_, 1);
  resize(kMenuWidth, kMenuHeight);
  for (ProfileMenuListView* list : {categories_, profiles_})
    connect(list, &ProfileMenuListView::FocusLeft, this, [this](QWidget* to) { selector_.ListFocusLeft(to); });
}

// The popup sees every press while it is open; one outside it is a focus
// loss (or, on the selector, the selector's own press).
void ProfileMenuPopup::mousePressEvent(QMouseEvent* event) {
  // `position()` is in popup coordinates, so this test tells a press inside the menu from one
  // anywhere else on screen.
  if (rect().contains(event->position().toPoint())) {
    QFrame::mousePressEvent(event);
    return;
  }
  event->accept();
  // The global position lets the selector decide whether the press landed on itself.
  selector_.MenuOutsidePress(event->globalPosition().toPoint());
}

// Left and Right move between the two lists; Esc leaves the menu.
void ProfileMenuPopup::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: selector_.MenuEscape(); break;
    case Qt::Key_Left: categories_->setFocus(Qt::TabFocusReason); break;
    case Qt::Key_Right: profiles_->setFocus(Qt::TabFocusReason); break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      (profiles_->hasFocus() ? categories_ : profiles_)->setFocus(Qt::TabFocusReason);
      break;
    // Returns early so the event's acceptance is left to the base class.
    default: QFrame::keyPressEvent(event); return;
  }
  event->accept();
}

void ProfileMenuPopup::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  // Hides that the logic asked for are filtered out in MenuHidden through hiding_.
  selector_.MenuHidden();
}

ProfileSelector::ProfileSelector(int controlId, QWidget* parent) : QAbstractButton(parent) {
  // The static's initialiser installs the factory once per process, however many selectors are
  // built.
  static const bool accessible = (QAccessible::installFactory(SelectorAccessibleFactory), true);
  (void)accessible;
  NameControl(*this, controlId);
  setToolTip(QStringLiteral("Output Format"));
  setFocusPolicy(Qt::StrongFocus);
  setIconSize(QSize(kFaceIconSize, kFaceIconSize));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A screen reader's "press" clicks the button.
  connect(this, &QAbstractButton::clicked, this, [this] { Toggle(); });
}

ProfileSelector::~ProfileSelector() {
  // With the flag set, MenuHidden and ListFocusLeft ignore anything the popup's destruction
  // triggers, since the logic may already be in teardown.
  hiding_ = true;  // the menu goes with the selector; nobody is told
  delete menu_;
}

void ProfileSelector::Bind(ProfileCatalogue& catalogue, std::function<void()> profileChanged) {
  // The callback is stored before the logic exists, because the logic's first call may already
  // lead to PostProfileChanged.
  profileChanged_ = std::move(profileChanged);
  logic_ = std::make_unique<ProfileMenuLogic>(catalogue, *this);
  // Sets the face right away through SetButtonFace.
  logic_->ShowCurrentProfile();
}

void ProfileSelector::SetFace(const QString& text, int icon) {
  setText(text);
  // The icon number is zero-padded to two digits: icon 7 loads "profile_07.svg" and icon 12 loads
  // "profile_12.svg".
  setIcon(QIcon(SkinPicture(QStringLiteral("profile_%1.svg").arg(icon, 2, 10, QLatin1Char('0')))));
  setProperty("categoryIcon", icon);
  UpdateAccessibleName(*this);
  // The size hint depends on the text width, so the layout must ask for it again.
  updateGeometry();
  update();
}

void ProfileSelector::SetButtonFace(const std::string& text, int icon) { SetFace(QString::fromStdString(text), icon); }

MenuRect ProfileSelector::ScreenRect() const {
  const QPoint topLeft = mapToGlobal(QPoint(0, 0));
  // Right and bottom are left + width and top + height. A selector at global (100, 200) that is
  // 300×28 gives {100, 200, 400, 228}, and ShowMenu turns it back into a 300×28 rectangle.
  return {topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()};
}

ProfileMenuPopup* ProfileSelector::EnsureMenu() {
  if (!menu_) {
    menu_ = new ProfileMenuPopup(*this);
    // Both lists are bound to the same logic, which tells them apart by their list ids.
    menu_->Categories()->Bind(logic_.get());
    menu_->Profiles()->Bind(logic_.get());
  }
  return menu_;
}

// The menu goes where the logic places it (above the selector, right
// aligned); where the screen ends above, it opens below the selector.
void ProfileSelector::ShowMenu(const MenuRect& where) {
  ProfileMenuPopup* menu = EnsureMenu();
  QRect r(where.left, where.top, where.right - where.left, where.bottom - where.top);
  if (QScreen* s = screen()) {
    const QRect available = s->availableGeometry();
    // Example: a selector at global y 10 and 28 high, with a 180-high menu placed above it, would
    // start at -170. The menu instead moves to 38 + 2 = 40, just under the selector.
    if (r.top() < available.top()) r.moveTop(mapToGlobal(QPoint(0, height())).y() + 2);
    if (r.left() < available.left()) r.moveLeft(available.left());
    // The right clamp runs after the left one, so a menu wider than the screen ends up
    // right-aligned.
    if (r.right() > available.right()) r.moveRight(available.right());
  }
  menu->setGeometry(r);
  menu->show();
  menu->raise();
  menu->activateWindow();
  // The category list takes the focus first. From then on, its focus losses are what tell the
  // logic that the menu is losing focus.
  menu->Categories()->setFocus(Qt::PopupFocusReason);
  // The repaint picks up the sunken look, because paintEvent checks MenuShown.
  update();
  ExpandedChanged();
}

void ProfileSelector::HideMenu() {
  if (!menu_) return;
  // During this hide, hideEvent and the lists' focus-out events reach the selector. The flag keeps
  // them from being reported back to the logic that asked for the hide.
  hiding_ = true;
  menu_->hide();
  hiding_ = false;
  update();
  ExpandedChanged();
}

// Readers hear the menu open and close.
void ProfileSelector::ExpandedChanged() {
  QAccessible::State expanded;
  // Only the expanded bit is flagged as changed. Readers then ask state(), which reports whether
  // the popup is visible.
  expanded.expanded = true;
  QAccessibleStateChangeEvent event(this, expanded);
  QAccessible::updateAccessibility(&event);
}

void ProfileSelector::ShowList(const ProfileMenuList& list) {
  ProfileMenuPopup* menu = EnsureMenu();
  (list.Id() == kIdCategoryList ? menu->Categories() : menu->Profiles())->Show(list);
}

void ProfileSelector::StartHoverTimer(int listId) {
  ProfileMenuPopup* menu = EnsureMenu();
  (listId == kIdCategoryList ? menu->Categories() : menu->Profiles())->StartHoverTimer();
}

void ProfileSelector::PostMenuLostFocus() {
  // The call runs later from the event loop, and logic_ is checked only then. Qt drops the call if
  // the selector is destroyed first, because the selector is the context object.
  QMetaObject::invokeMethod(this, [this] { if (logic_) logic_->MenuLostFocus(); }, Qt::QueuedConnection);
}

void ProfileSelector::PostProfileChanged() {
  update();
  // An empty callback is skipped, so a selector that was never bound only repaints.
  if (profileChanged_) profileChanged_();
}

FocusHandles ProfileSelector::Handles(const QWidget* to) const {
  // Each widget is passed as its address in integer form. Before the menu exists, the list and
  // menu handles are 0.
  auto handle = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
  return {handle(to), handle(menu_ ? menu_->Categories() : nullptr), handle(menu_ ? menu_->Profiles() : nullptr),
          handle(this), handle(menu_)};
}

void ProfileSelector::MenuOutsidePress(const QPoint& global) {
  if (!logic_) return;
  // The point is mapped into selector coordinates to test whether the press hit the selector.
  const bool onSelector = rect().contains(mapFromGlobal(global));
  // The focus loss is reported before the click, so the logic sees the menu lose focus to the
  // selector first and the selector's press second.
  logic_->MenuKillFocus(onSelector ? FocusTarget::kSelector : FocusTarget::kOther, Handles(onSelector ? this : nullptr));
  // The press on the selector is the selector's click: it closes the menu.
  if (onSelector) Toggle();
}

void ProfileSelector::MenuEscape() {
  // Esc counts as focus going to no widget of ours.
  if (logic_) logic_->MenuKillFocus(FocusTarget::kOther, Handles(nullptr));
}

void ProfileSelector::MenuHidden() {
  // Only a hide the logic did not ask for, while it still thinks the menu is shown, is reported as
  // a lost focus. An example is the window system closing the popup.
  if (!hiding_ && logic_ && logic_->MenuShown()) logic_->MenuLostFocus();
}

void ProfileSelector::ListFocusLeft(QWidget* to) {
  // Focus changes caused by the logic's own hide, or arriving after the popup is already gone, are
  // ignored.
  if (!logic_ || hiding_ || !menu_ || !menu_->isVisible()) return;
  FocusTarget target = FocusTarget::kOther;
  // The order of checks matters. The two lists are tested before the general "inside the menu"
  // case, and any widget outside the menu other than the selector, including null, stays kOther.
  if (to == menu_->Categories()) target = FocusTarget::kCategoryList;
  else if (to == menu_->Profiles()) target = FocusTarget::kProfileList;
  else if (Within(to, menu_)) target = FocusTarget::kMenu;
  else if (to == this) target = FocusTarget::kSelector;
  logic_->MenuKillFocus(target, Handles(to));
}

void ProfileSelector::Toggle() {
  // The screen rectangle lets the logic place the menu relative to the selector.
  if (logic_) logic_->SelectorClicked(ScreenRect());
}

// The selector acts when the button goes down, as a drop-down list does.
void ProfileSelector::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    // Ignored presses go on to the parent widget.
    event->ignore();
    return;
  }
  // The selector takes the focus before the logic opens or closes the menu, so when the menu
  // closes the focus lands on the selector.
  setFocus(Qt::MouseFocusReason);
  event->accept();
  Toggle();
}

// The base class is not run here, so the release neither clicks nor toggles again after the press
// has already acted.
void ProfileSelector::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void ProfileSelector::keyPressEvent(QKeyEvent* event) {
  const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
  // Space, F4 and Alt+Down open or close the menu. Every other key goes to the button's default
  // handling.
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_F4 || altDown) {
    event->accept();
    Toggle();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

QSize ProfileSelector::sizeHint() const {
  QStyleOptionComboBox option;
  option.initFrom(this);
  // Example: an 80 px text with a 24 px icon gives 80 + 24 + 12 = 116 wide. A 16 px font gives
  // max(16, 24) + 4 = 28 high. The style then adds the drop-down's frame and arrow.
  const QSize content(fontMetrics().horizontalAdvance(text()) + iconSize().width() + 12,
                      std::max(fontMetrics().height(), iconSize().height()) + 4);
  return style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this);
}

QSize ProfileSelector::minimumSizeHint() const {
  QSize size = sizeHint();
  // The height comes from sizeHint. The width leaves room for the icon plus twelve 'x' widths, for
  // example 24 + 12 × 7 = 108 px.
  size.setWidth(iconSize().width() + fontMetrics().horizontalAdvance(QLatin1Char('x')) * 12);
  return size;
}

// Drawn as a drop-down list showing the profile's icon and name; sunken
// while the menu is open.
void ProfileSelector::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  option.initFrom(this);
  option.editable = false;
  option.frame = true;
  option.currentText = text();
  option.currentIcon = icon();
  option.iconSize = iconSize();
  if (logic_ && logic_->MenuShown()) option.state |= QStyle::State_On | QStyle::State_Sunken;
  // The frame and arrow are drawn first, then the label with its icon and text on top of them.
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace tarn::qt
