/*
 * Shows a PathListModel as a one-column, single-selection table whose public calls take 1-based
 * indexes and pass 0-based model rows on. The constructor fixes look and behaviour.
 * rowsAboutToBeRemoved and the rowsRemoved handler together drop the selection when the selected
 * row goes. changeEvent keeps the row height in step with the font.
 */
#include "window/path_list_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <QItemSelectionModel>

#include "window/twips.h"

namespace duplora {

PathListView::PathListView(QWidget* parent) : QTableView(parent), model_(this) {
  setModel(&model_);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);  // Tab leaves the list, as in any other list
  verticalHeader()->hide();
  // Fixed sections with one default size give every row the same height.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FitRowHeightToFont();
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideRight);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(false);
  header()->setHighlightSections(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // When the selected entry goes, nothing is selected: the view would otherwise select
  // the next entry, and a later removal of "the selected entry" would take that one.
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, [this] {
    // Set just before this removal, so only the selected entry's own removal clears the selection.
    if (selection_removed_)
      selectionModel()->clearSelection();
    // Reset after each removal, so a stale flag cannot clear a later selection.
    selection_removed_ = false;
  });
}

void PathListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  // SelectedIndex is 1-based; with nothing selected this gives -1, which never lies in a removed
  // range.
  const int selected = SelectedIndex() - 1;
  selection_removed_ = selected >= start && selected <= end;
  QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void PathListView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    FitRowHeightToFont();
}

void PathListView::FitRowHeightToFont() {
  // One uniform height for every row: a line of the list's font with a little air.
  const int height = QFontMetrics(font()).height() + 3;
  // A minimum of 1 keeps the header from raising small-font rows to its own minimum size.
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(height);
}

void PathListView::AddColumn(const QString& header) {
  model_.AddColumn(header);
}

void PathListView::SetColumnWidthTwips(int twips) {
  setColumnWidth(0, TwipsToPixels(twips));
}

void PathListView::SetListToolTip(const QString& text) {
  // Set on the view, its viewport, its header and the model, so the tip shows over entries, empty
  // space and header alike.
  setToolTip(text);
  viewport()->setToolTip(text);
  header()->setToolTip(text);
  model_.SetToolTip(text);
}

void PathListView::RemoveMany(const std::vector<int>& ascending_indexes) {
  std::vector<int> rows;
  rows.reserve(ascending_indexes.size());
  // Converts each index to a 0-based row: 1 and 4 become 0 and 3, and 0 becomes -1, which the
  // model skips.
  for (const int index : ascending_indexes)
    rows.push_back(index - 1);
  model_.RemoveRows(rows);
}

int PathListView::SelectedIndex() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  if (rows.isEmpty())
    return 0;
  // With single selection at most one row is selected.
  return rows.first().row() + 1;
}

void PathListView::Select(int index) {
  // 0 or an index past the end clears the selection.
  if (index < 1 || index > Count()) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex at = model_.index(index - 1, 0);
  // Selects the whole row and makes it current in one call.
  selectionModel()->setCurrentIndex(
      at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PathListView::SelectInPlace(int index) {
  // Auto-scroll is switched off while the index becomes current, then restored, so that becoming
  // current does not scroll the list.
  const bool scrolls = hasAutoScroll();
  setAutoScroll(false);
  Select(index);
  setAutoScroll(scrolls);
}

void PathListView::EnsureVisible(int index) {
  if (index < 1 || index > Count())
    return;
  scrollTo(model_.index(index - 1, 0), QAbstractItemView::EnsureVisible);
}

int PathListView::HitTest(const QPoint& viewport_pos) const {
  const QModelIndex at = indexAt(viewport_pos);
  // 0 when the point lies below the last row or off every row.
  return at.isValid() ? at.row() + 1 : 0;
}

}  // namespace duplora
