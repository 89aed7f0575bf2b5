#pragma once
// One list of the profile menu: custom-drawn rows (a category's icon and
// name with an arrow, or a profile's icon, short name and description) on
// the menu's pale background. It shows what the menu logic holds and tells
// it about the mouse, the wheel, keys and scrolling; the 50 ms hover timer
// lives here. Rows stay list items, so a screen reader reads them as a list.
#include <QListWidget>
#include <QTimer>

namespace tarn {
class ProfileMenuList;
class ProfileMenuLogic;
}  // namespace tarn

namespace tarn::qt {

class ProfileMenuListView : public QListWidget {
  Q_OBJECT

 public:
  // `listId` is the list's control id (1315 categories, 1316 profiles).
  ProfileMenuListView(int listId, QWidget* parent);
  void Bind(ProfileMenuLogic* logic) { logic_ = logic; }
  int ListId() const { return listId_; }
  bool IsCategoryList() const;

  // Shows the rows, the selected and pending row and the scroll position.
  void Show(const ProfileMenuList& list);
  // (Re)starts the hover timer; when it fires the logic hears the row the
  // mouse is over then.
  void StartHoverTimer();
  // The row under the mouse (-1: none) and the row waiting for the timer.
  int RowUnderMouse() const { return mouseRow_; }
  int PendingRow() const { return pending_; }
  int SelectedRow() const { return selected_; }

 signals:
  // The list lost the focus to `widget` (null: to no widget of ours).
  void FocusLeft(QWidget* widget);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Measure();
  int RowAt(const QPoint& pos) const;

  int listId_;
  ProfileMenuLogic* logic_ = nullptr;
  QTimer hoverTimer_;
  int mouseRow_ = -1;
  int pressedRow_ = -1;
  int pending_ = -1;
  int selected_ = -1;
  bool showing_ = false;  // set while the logic's state is being shown
};

}  // namespace tarn::qt
