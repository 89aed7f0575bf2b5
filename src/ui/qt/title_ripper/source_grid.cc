/*
 * Adapts the logic's SourceRows to Qt's table model and shows them in a single-selection table
 * view. The model reads every cell straight from the rows and never stores a check state itself: a
 * click on a check box is passed to the logic, and the box shows a change only once the row's job
 * does. The logic reports row changes through the SourceRowsView calls, and its selections travel
 * by the SelectRow signal to the view, which applies them without reporting back. User selections,
 * the space bar and context menu requests go from the view to the logic.
 */
#include "ui/qt/title_ripper/source_grid.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "ui/title_ripper/dialog_src_list.h"

namespace tarn::qt {
namespace {

// kHeaders and kWidths are indexed by the same column numbers, 0 to 4, as the model's columns.
const char* const kHeaders[] = {"Source", "Original Duration", "Start time <-> End time", "Destination File", "Status"};
constexpr int kWidths[] = {190, 85, 130, 160, 70};

}  // namespace

SourceGridModel::SourceGridModel(SourceRows& rows, CDialogSrcList& logic, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), logic_(logic) {}

// rowCount returns shownRows_, not the live count, so the number Qt sees changes only inside the
// begin and end notifications below.
int SourceGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }
int SourceGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant SourceGridModel::data(const QModelIndex& index, int role) const {
  const SourceRow* row = rows_.Row(index.row());
  if (!row || !index.isValid()) return {};
  const int column = index.column();
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
    if (column == 0) return QString::fromStdString(row->firstColumn);
    // The whole destination path stays readable where the cell cuts it.
    if (role == Qt::ToolTipRole && column == kColumnDestination) return QString::fromStdString(row->job->destination);
    // Columns after the first read from subItems shifted by one: column 3 shows subItems[2].
    return QString::fromStdString(row->subItems[static_cast<size_t>(column - 1)]);
  }
  if (role == Qt::CheckStateRole && column == 0) return row->job->checked ? Qt::Checked : Qt::Unchecked;
  if (role == Qt::TextAlignmentRole) return column == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
  return {};
}

bool SourceGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || index.column() != 0 || !rows_.Row(index.row())) return false;
  // The new state goes to the logic only; nothing is stored here, and true tells the view the
  // click was taken.
  logic_.GridCheckToggled(index.row(), value.toInt() == Qt::Checked);
  return true;
}

QVariant SourceGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= 5) return {};
  if (role == Qt::DisplayRole) return QString::fromLatin1(kHeaders[section]);
  if (role == Qt::TextAlignmentRole) return int(section == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
  return {};
}

Qt::ItemFlags SourceGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only the first column carries a check box; no cell is editable, since ItemIsEditable is never
  // set.
  if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

void SourceGridModel::RowsReset() {
  beginResetModel();
  // A reset covers any change in row count, for example after the rows are rebuilt for a new disc.
  shownRows_ = rows_.Count();
  endResetModel();
}

void SourceGridModel::RowInserted(int index) {
  // Exactly one row is announced, so each insertion into the rows needs its own call here.
  beginInsertRows(QModelIndex(), index, index);
  shownRows_ = rows_.Count();
  endInsertRows();
}

void SourceGridModel::RowChanged(int index) {
  // The whole row, columns 0 to 4, is repainted, including its check box.
  emit dataChanged(this->index(index, 0), this->index(index, 4));
}

// Selection goes out as a signal so the view, which the model does not know, can apply it.
void SourceGridModel::RowSelected(int index) { emit SelectRow(index); }

SourceGridView::SourceGridView(SourceGridModel* model, CDialogSrcList& logic, QWidget* parent)
    : QTableView(parent), logic_(logic) {
  setModel(model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(false);
  setShowGrid(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(false);
  verticalHeader()->hide();
  horizontalHeader()->setHighlightSections(false);
  // The columns keep their proportions (190, 85, 130, 160, 70) and never
  // cut their titles; the source column takes what the window adds.
  QHeaderView* header = horizontalHeader();
  header->setMinimumSectionSize(60);
  for (int c = 0; c < 5; ++c) {
    // Each column is at least as wide as its title plus 24 pixels: if "Status" measures 36 pixels,
    // 60 is below its 70, so 70 is kept.
    const int title = header->fontMetrics().horizontalAdvance(QString::fromLatin1(kHeaders[c])) + 24;
    setColumnWidth(c, std::max(kWidths[c], title));
  }
  // Only the source column stretches, so added window width goes to it while the others keep their
  // set widths.
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  header->setStretchLastSection(false);
  connect(model, &SourceGridModel::SelectRow, this, &SourceGridView::ShowSelected);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            // currentRowChanged also fires when ShowSelected moves the selection; selecting_ keeps
            // that change from going back to the logic.
            if (!selecting_ && current.isValid()) logic_.GridRowSelected(current.row());
          });
}

void SourceGridView::ShowSelected(int row) {
  selecting_ = true;
  if (row < 0) {
    // A negative row means no selection.
    clearSelection();
  } else {
    const QModelIndex index = model()->index(row, 0);
    // Setting the current index both selects the whole row and fires currentRowChanged, which
    // selecting_ mutes.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
  }
  selecting_ = false;
}

// Space toggles the selected row's check box; Enter and Esc do nothing
// (they never reach the window, which would otherwise close or activate).
void SourceGridView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
      // The space bar never reaches QTableView; the logic decides what it toggles.
      logic_.GridSpace();
      event->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      // All other keys, including arrows, keep the table's own behaviour and so can move the
      // current row, which reaches the logic.
      QTableView::keyPressEvent(event);
  }
}

void SourceGridView::contextMenuEvent(QContextMenuEvent* event) {
  // The logic is told whether the menu came from the keyboard, since then the mouse position says
  // nothing about where to show it.
  logic_.GridContextMenu(event->reason() == QContextMenuEvent::Keyboard);
  event->accept();
}

}  // namespace tarn::qt
