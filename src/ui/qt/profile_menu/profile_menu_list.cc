/*
 * A QListWidget that shows one list of the profile menu, either the categories or the profiles,
 * and paints each row with its own delegate. Show takes a ProfileMenuList from the logic. It
 * rebuilds the items only when a title, description or current flag differs, then applies the
 * selected and pending rows and the scroll position. showing_ marks those changes as the logic's
 * own, so scroll changes are not reported back. Mouse, wheel, key and hover-timer input is not
 * acted on here; it is passed to the logic with the list's id, and the logic answers with a new
 * Show. Profile rows are as tall as their wrapped description, so a resize lays the rows out again
 * and reports the new total height to the logic.
 */
#include "ui/qt/profile_menu/profile_menu_list.h"

#include <QApplication>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <map>

#include "ui/profile_menu/profile_menu_logic.h"
#include "ui/qt/widgets/accessible_names.h"
#include "ui/qt/widgets/skin.h"

namespace tarn::qt {
namespace {

// Item data roles above Qt::UserRole, so they stay clear of Qt's own roles.
constexpr int kIconRole = Qt::UserRole;
constexpr int kTextRole = Qt::UserRole + 1;
constexpr int kCurrentRole = Qt::UserRole + 2;

// The menu's colours.
const QColor kBackground(243, 254, 255);
const QColor kSeparator(200, 200, 200);
const QColor kHover(127, 201, 254);
const QColor kSelected(40, 159, 212);
const QColor kCurrentMark(243, 178, 60);

constexpr int kIconLeft = 5;
constexpr int kCategoryIcon = 16;
constexpr int kCategoryTextLeft = 26;
constexpr int kArrowFromRight = 15;
constexpr int kArrowSize = 10;
constexpr int kProfileIcon = 35;
constexpr int kProfileTextLeft = 45;
constexpr int kProfileTitleHeight = 22;
constexpr int kDescriptionMargin = 90;  // the description box is the list's width less this
constexpr int kDescriptionBoxHeight = 200;

// Arial, or a face of its width where it is missing.
QFont MenuFont(int pixels, bool title) {
  QFont font;
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")});
  font.setPixelSize(pixels);
  font.setBold(title);
  font.setUnderline(title);
  return font;
}

// The static cache loads each picture once per name for the program's life; std::map never moves
// its nodes, so the returned reference stays valid.
const QIcon& Picture(const QString& name) {
  static std::map<QString, QIcon> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, QIcon(SkinPicture(name))).first;
  return it->second;
}

// Zero-padded to two digits: icon 7 gives "profile_07.svg" and "profile_icon_07.svg".
QString CategoryPicture(int icon) { return QStringLiteral("profile_%1.svg").arg(icon, 2, 10, QLatin1Char('0')); }
QString ProfilePicture(int icon) { return QStringLiteral("profile_icon_%1.svg").arg(icon, 2, 10, QLatin1Char('0')); }

// A description as drawn: no line break inside a number such as "H.264".
QString Unbroken(QString text) {
  // Inserts U+2060 (word joiner) after a point that comes before a digit, so "H.264" cannot wrap
  // between the point and the 2.
  static const QRegularExpression pointBeforeDigit(QStringLiteral("\\.(?=\\d)"));
  return text.replace(pointBeforeDigit, QStringLiteral(".\u2060"));
}

// The description's height in its box and the lines it takes there.
std::pair<int, int> DescriptionSize(const QString& text, int listWidth) {
  // The box is the list's width less 90 pixels (at least 1), as in the delegate's paint.
  const QFontMetrics metrics(MenuFont(11, false));
  const QRect box(0, 0, std::max(listWidth - kDescriptionMargin, 1), kDescriptionBoxHeight);
  const int height = metrics.boundingRect(box, Qt::TextWordWrap, Unbroken(text)).height();
  // The line count is the height rounded to the nearest whole line: with 13-pixel lines, a height
  // of 39 gives (39 + 6) / 13 = 3, and a height of 45 also gives 3. A zero line spacing gives 0
  // lines.
  return {height, metrics.lineSpacing() > 0 ? (height + metrics.lineSpacing() / 2) / metrics.lineSpacing() : 0};
}

class RowDelegate : public QStyledItemDelegate {
 public:
  explicit RowDelegate(ProfileMenuListView* list) : QStyledItemDelegate(list), list_(list) {}

  // Widths come from the viewport, not the option, so every row spans the visible list; category
  // rows have a fixed height.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const int width = list_->viewport()->width();
    if (list_->IsCategoryList()) return {width, kCategoryRowHeight};
    const auto [height, lines] = DescriptionSize(index.data(kTextRole).toString(), width);
    return {width, ProfileRowHeight(height, lines)};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    const int row = index.row();
    // The selected row wins over the pending and hovered ones; the fill is inset 2 pixels on each
    // side.
    if (row == list_->SelectedRow()) {
      painter->fillRect(r.adjusted(2, 0, -2, 0), kSelected);
    } else if (row == list_->PendingRow() || row == list_->RowUnderMouse()) {
      painter->fillRect(r.adjusted(2, 0, -2, 0), kHover);
    }
    painter->setPen(Qt::black);
    const int icon = index.data(kIconRole).toInt();
    const QString title = index.data(Qt::DisplayRole).toString();
    if (list_->IsCategoryList()) {
      Picture(CategoryPicture(icon))
          .paint(painter, QRect(r.left() + kIconLeft, r.center().y() - kCategoryIcon / 2 + 1, kCategoryIcon, kCategoryIcon));
      painter->setFont(MenuFont(11, false));
      // The name runs up to the arrow.
      const QRect text(r.left() + kCategoryTextLeft, r.top(), r.width() - kCategoryTextLeft - kArrowFromRight - 4,
                       r.height());
      painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                        painter->fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
      Picture(QStringLiteral("menu_arrow.svg"))
          .paint(painter, QRect(r.right() - kArrowFromRight, r.center().y() - kArrowSize / 2 + 1, kArrowSize, kArrowSize));
    } else {
      Picture(ProfilePicture(icon))
          .paint(painter, QRect(r.left() + kIconLeft, r.top() + (std::min(r.height(), 48) - kProfileIcon) / 2,
                                kProfileIcon, kProfileIcon));
      const int right = r.right() - 4;
      painter->setFont(MenuFont(12, true));
      // The title stops 18 pixels short of `right`, which leaves room for the current-profile
      // tick.
      const QRect titleBox(r.left() + kProfileTextLeft, r.top(), right - r.left() - kProfileTextLeft - 18,
                           kProfileTitleHeight);
      painter->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                        painter->fontMetrics().elidedText(title, Qt::ElideRight, titleBox.width()));
      painter->setFont(MenuFont(11, false));
      // In the box the row's height was measured with, so it takes the lines counted.
      painter->drawText(QRect(r.left() + kProfileTextLeft, r.top() + kProfileTitleHeight,
                              std::max(r.width() - kDescriptionMargin, 1), r.height() - kProfileTitleHeight),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Unbroken(index.data(kTextRole).toString()));
      // The current profile: an amber tick at the title's end.
      if (index.data(kCurrentRole).toBool()) {
        // A 14-pixel circle whose right edge lies 1 pixel left of `right`, level with the title.
        const QRectF mark(right - 15, r.top() + 4, 14, 14);
        painter->setPen(Qt::NoPen);
        painter->setBrush(kCurrentMark);
        painter->drawEllipse(mark);
        painter->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPolyline(QPolygonF({mark.topLeft() + QPointF(3.5, 7.5), mark.topLeft() + QPointF(6, 10),
                                         mark.topLeft() + QPointF(10.5, 4.5)}));
      }
      // Only profile rows get a separator line along their bottom edge.
      painter->setPen(kSeparator);
      painter->drawLine(r.left() + 4, r.bottom(), r.right() - 4, r.bottom());
    }
    painter->restore();
  }

 private:
  ProfileMenuListView* list_;
};

}  // namespace

// Mouse tracking on the viewport delivers moves with no button held, which the hover and the
// logic's MouseOverRow need.
ProfileMenuListView::ProfileMenuListView(int listId, QWidget* parent) : QListWidget(parent), listId_(listId) {
  NameControl(*this, listId);
  setAccessibleName(IsCategoryList() ? QStringLiteral("Profile categories") : QStringLiteral("Profiles"));
  setItemDelegate(new RowDelegate(this));
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::StrongFocus);
  // The menu's own colours and slim scroll bars, whatever the skin says.
  setStyleSheet(QStringLiteral(
      "QListWidget { background: rgb(243, 254, 255); border: 1px solid rgb(200, 200, 200); color: black; }"
      "QScrollBar:vertical { width: 8px; background: rgb(243, 254, 255); margin: 0; }"
      "QScrollBar::handle:vertical { background: rgb(200, 200, 200); border-radius: 3px; min-height: 24px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
  // Single-shot timer: when it fires, it reports the row under the mouse at that moment, which may
  // differ from the row it started on.
  hoverTimer_.setSingleShot(true);
  hoverTimer_.setInterval(kHoverTimerMs);
  connect(&hoverTimer_, &QTimer::timeout, this, [this] {
    if (logic_) logic_->HoverTimerFired(listId_, mouseRow_);
  });
  // The user's scrolling reaches the logic; scrolling done inside Show is kept out by showing_.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) {
    if (logic_ && !showing_) logic_->ListScrolled(listId_, top);
  });
}

bool ProfileMenuListView::IsCategoryList() const { return listId_ == kIdCategoryList; }

void ProfileMenuListView::Show(const ProfileMenuList& list) {
  showing_ = true;
  const auto& rows = list.Rows();
  // The items match only when the count and each title, description and current flag match; the
  // icon is not compared.
  bool same = count() == static_cast<int>(rows.size());
  for (int i = 0; same && i < count(); ++i) {
    const QListWidgetItem* it = item(i);
    same = it->text() == QString::fromStdString(rows[static_cast<size_t>(i)].title) &&
           it->data(kTextRole).toString() == QString::fromStdString(rows[static_cast<size_t>(i)].text) &&
           it->data(kCurrentRole).toBool() == rows[static_cast<size_t>(i)].current;
  }
  if (!same) {
    clear();
    for (const MenuRow& row : rows) {
      auto* it = new QListWidgetItem(QString::fromStdString(row.title), this);
      const QString text = QString::fromStdString(row.text);
      it->setData(kIconRole, row.icon);
      it->setData(kTextRole, text);
      it->setData(kCurrentRole, row.current);
      it->setToolTip(text.isEmpty() ? it->text() : text);  // a category's name may not fit its row
      // Screen readers get the description, prefixed with "Current profile. " on the current row.
      it->setData(Qt::AccessibleDescriptionRole,
                  row.current ? QStringLiteral("Current profile. ") + text : text);
    }
  }
  // The list counts as moved when the selected index changed or the items were rebuilt.
  const bool moved = selected_ != list.Selected() || !same;
  selected_ = list.Selected();
  pending_ = list.Pending();
  if (selected_ >= 0 && selected_ < count()) {
    setCurrentRow(selected_, QItemSelectionModel::ClearAndSelect);
  } else {
    clearSelection();
  }
  // The logic gets the rows' total height before the scroll position is applied.
  Measure();
  // A selection lying under the mouse keeps the list still, so the row does not slide away from
  // the pointer.
  if (moved && selected_ >= 0 && selected_ < count() && mouseRow_ != selected_) {
    // A selection not made with the mouse (a key, the menu opening) comes
    // into view.
    scrollToItem(item(selected_), QAbstractItemView::EnsureVisible);
    // showing_ blocks the scroll bar's own report, so the top set by scrollToItem is passed to the
    // logic here.
    if (logic_) logic_->ListScrolled(listId_, verticalScrollBar()->value());
  } else {
    // Otherwise the logic's stored top is restored; with showing_ set, this does not echo back.
    verticalScrollBar()->setValue(list.ScrollTop());
  }
  viewport()->update();
  showing_ = false;
}

// The row under the mouse is painted as pending at once; start restarts a timer that is already
// running.
void ProfileMenuListView::StartHoverTimer() {
  pending_ = mouseRow_;
  viewport()->update();
  hoverTimer_.start();
}

// Adds the delegate's height for each row; nothing is reported when no logic is attached.
void ProfileMenuListView::Measure() {
  if (!logic_) return;
  int height = 0;
  for (int i = 0; i < count(); ++i) height += sizeHintForRow(i);
  logic_->ListMeasured(listId_, height, viewport()->height());
}

// -1 below the last row or off the list.
int ProfileMenuListView::RowAt(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  return index.isValid() ? index.row() : -1;
}

// Moving over the list gives it the focus; a row the mouse rests on waits
// for the hover timer.
void ProfileMenuListView::mouseMoveEvent(QMouseEvent* event) {
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  const int row = RowAt(event->position().toPoint());
  if (row != mouseRow_) {
    mouseRow_ = row;
    viewport()->update();
  }
  // The logic hears every move over a row, even when the row is unchanged.
  if (logic_ && row >= 0) logic_->MouseOverRow(listId_, row);
}

void ProfileMenuListView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  // Only a left press remembers a row; any other button clears it, so its release cannot click.
  pressedRow_ = event->button() == Qt::LeftButton ? RowAt(event->position().toPoint()) : -1;
  event->accept();
}

void ProfileMenuListView::mouseReleaseEvent(QMouseEvent* event) {
  const int row = RowAt(event->position().toPoint());
  const int pressed = pressedRow_;
  pressedRow_ = -1;
  event->accept();
  // A click needs the press and the release on the same row: pressing row 2 and releasing on row 3
  // selects nothing.
  if (logic_ && event->button() == Qt::LeftButton && row >= 0 && row == pressed) logic_->RowClicked(listId_, row);
}

// The second press of a double click counts as a plain press, so its release clicks again.
void ProfileMenuListView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ProfileMenuListView::leaveEvent(QEvent* event) {
  mouseRow_ = -1;
  viewport()->update();
  QListWidget::leaveEvent(event);
}

void ProfileMenuListView::wheelEvent(QWheelEvent* event) {
  // One wheel notch is 120 units, and up is negative: +120 gives -1, -240 gives +2. Deltas under
  // one notch divide to 0 and are dropped.
  const int steps = -event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
  if (logic_ && steps != 0) logic_->WheelScrolled(listId_, steps);
  event->accept();
}

void ProfileMenuListView::keyPressEvent(QKeyEvent* event) {
  if (!logic_) return;
  switch (event->key()) {
    case Qt::Key_Up: logic_->KeyStep(listId_, -1); break;
    case Qt::Key_Down: logic_->KeyStep(listId_, +1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: logic_->KeyEnter(listId_); break;
    default: event->ignore(); return;  // Left, Right, Tab and Esc are the menu's
  }
  event->accept();
}

void ProfileMenuListView::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  // Sends the widget that holds the focus when the event arrives, which may be null.
  emit FocusLeft(QApplication::focusWidget());
}

void ProfileMenuListView::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  doItemsLayout();  // the profile rows' heights follow the width
  // Reports the height again, now that the rows are laid out for the new width.
  Measure();
}

}  // namespace tarn::qt
