/*
 * A flat, read-only, single-selection list view over its own model, addressed by 1-based indexes
 * with 0 meaning none. SelectedIndex, Select, EnsureVisible and HitTest convert between those
 * indexes and the model's 0-based rows.
 */
#include "lists/path_list_view.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include "shell/twips.h"

namespace duplora {

PathListView::PathListView(QWidget* parent) : QTreeView(parent), model_(this) {
  setModel(&model_);
  // A flat list: every row is one line of the same height, which keeps very long lists
  // quick to lay out and scroll.
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideRight);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void PathListView::AddColumn(const QString& header) {
  model_.AddColumn(header);
}

void PathListView::SetColumnWidthTwips(int twips) {
  // The width comes in twips and is converted to pixels; only column 0 is sized.
  setColumnWidth(0, TwipsToPixels(twips));
}

void PathListView::SetListToolTip(const QString& text) {
  // The same text goes on the view, its viewport, its header and the model, so each part of the
  // list can show it.
  setToolTip(text);
  viewport()->setToolTip(text);
  header()->setToolTip(text);
  model_.SetToolTip(text);
}

int PathListView::SelectedIndex() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  // No selected row gives 0; model row 0 is index 1.
  if (rows.isEmpty())
    return 0;
  return rows.first().row() + 1;
}

void PathListView::Select(int index) {
  // Any index outside 1..Count(), 0 included, clears the selection instead.
  if (index < 1 || index > Count()) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex at = model_.index(index - 1, 0);
  // Replaces any earlier selection with the whole row and makes it the current item.
  selectionModel()->setCurrentIndex(
      at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PathListView::EnsureVisible(int index) {
  if (index < 1 || index > Count())
    return;
  scrollTo(model_.index(index - 1, 0), QAbstractItemView::EnsureVisible);
}

int PathListView::HitTest(const QPoint& viewport_pos) const {
  const QModelIndex at = indexAt(viewport_pos);
  // A point over no item, such as below the last row, gives 0.
  return at.isValid() ? at.row() + 1 : 0;
}

}  // namespace duplora
