#pragma once
// A window logic's popup menu (MenuItem data: commands, separators,
// submenus, checked and disabled items) shown at a screen position; the
// chosen command comes back, 0 when the menu was dismissed.
#include <QPoint>
#include <vector>

#include "ui/title_ripper/title_ripper_view.h"

class QWidget;

namespace tarn::qt {

int ExecPopupMenu(QWidget* parent, const std::vector<MenuItem>& items, const QPoint& at);

}  // namespace tarn::qt
