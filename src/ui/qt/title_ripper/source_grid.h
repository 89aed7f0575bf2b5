#pragma once
// The source grid: a table model over the window's SourceRows (five
// columns, a check box per row, the status texts) and the table view that
// forwards the user's clicks, space bar and context menu to the window's
// logic. A screen reader reads its cells and check states like any table.
#include <QAbstractTableModel>
#include <QTableView>

#include "ui/source_rows.h"

namespace tarn {
class CDialogSrcList;
}

namespace tarn::qt {

class SourceGridModel : public QAbstractTableModel, public SourceRowsView {
  Q_OBJECT

 public:
  SourceGridModel(SourceRows& rows, CDialogSrcList& logic, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // SourceRowsView
  void RowsReset() override;
  void RowInserted(int index) override;
  void RowChanged(int index) override;
  void RowSelected(int index) override;

 signals:
  void SelectRow(int row);

 private:
  SourceRows& rows_;
  CDialogSrcList& logic_;
  int shownRows_ = 0;  // rows the view knows of
};

class SourceGridView : public QTableView {
  Q_OBJECT

 public:
  SourceGridView(SourceGridModel* model, CDialogSrcList& logic, QWidget* parent);
  // Selects the row as the logic asks, without reporting it back.
  void ShowSelected(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  CDialogSrcList& logic_;
  bool selecting_ = false;
};

}  // namespace tarn::qt
