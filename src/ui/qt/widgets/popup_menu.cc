/*
 * Builds a QMenu from MenuItem data, recursing into submenus, runs it modally at a screen point
 * and returns the id stored on the chosen action.
 */
#include "ui/qt/widgets/popup_menu.h"

#include <QMenu>

namespace tarn::qt {
namespace {

QString Text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// For each item a separator takes precedence, then any item with children becomes a submenu, whose
// own id, enabled and checked fields are not used. All other items become actions carrying their
// id.
void AddMenuItems(QMenu& menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    if (item.separator) {
      menu.addSeparator();
    } else if (!item.children.empty()) {
      AddMenuItems(*menu.addMenu(Text(item.text)), item.children);
    } else {
      QAction* action = menu.addAction(Text(item.text));
      action->setData(item.id);
      action->setEnabled(item.enabled);
      // Only checked items are made checkable, so unchecked items show no check box.
      action->setCheckable(item.checked);
      action->setChecked(item.checked);
    }
  }
}

}  // namespace

int ExecPopupMenu(QWidget* parent, const std::vector<MenuItem>& items, const QPoint& at) {
  QMenu menu(parent);
  AddMenuItems(menu, items);
  const QAction* chosen = menu.exec(at);
  // A dismissed menu gives nullptr and so returns 0, the same value as an item whose id is 0.
  return chosen ? chosen->data().toInt() : 0;
}

}  // namespace tarn::qt
