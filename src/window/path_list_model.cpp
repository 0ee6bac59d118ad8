/*
 * Holds one list's rows either as its own vector of native path texts or as a shared view of a
 * plan summary's items. ShowSummary switches to the summary view. Append, both removals, TakeAll
 * and SetText first call OwnEntries, which copies the items into entries_ and drops the summary,
 * so entries_ is unused while summary_ is set. Every row change goes through Qt's insert, remove,
 * reset or layout signals, so views and persistent indexes stay in step.
 */
#include "window/path_list_model.h"

#include <iterator>

#include "window/text_codec.h"

namespace duplora {

PathListModel::PathListModel(QObject* parent) : QAbstractTableModel(parent) {}

void PathListModel::AddColumn(const QString& header) {
  // A second call only renames the header; the column count stays at one.
  if (has_column_) {
    header_ = header;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
    return;
  }
  // Until this insertion columnCount is 0, so no entry shows in any view.
  beginInsertColumns(QModelIndex(), 0, 0);
  has_column_ = true;
  header_ = header;
  endInsertColumns();
}

std::string PathListModel::Text(int row) const {
  if (summary_)
    return std::string(summary_->Item(static_cast<std::size_t>(row)));
  return entries_[static_cast<std::size_t>(row)];
}

const std::vector<std::string>& PathListModel::Entries() const {
  if (!summary_)
    return entries_;
  // The cache is rebuilt only when its size differs from the summary's count. ShowSummary and
  // OwnEntries empty it, so a new summary of equal size is never served stale items.
  if (summary_entries_.size() != summary_->Count()) {
    summary_entries_.clear();
    for (std::size_t k = 0; k < summary_->Count(); ++k)
      summary_entries_.emplace_back(summary_->Item(k));
  }
  return summary_entries_;
}

void PathListModel::OwnEntries() {
  if (!summary_)
    return;
  // Copies through Entries(), which fills the cache if needed, then frees the cache and the shared
  // summary so that later edits work on entries_.
  entries_ = Entries();
  summary_entries_ = {};
  summary_.reset();
}

void PathListModel::ShowSummary(std::shared_ptr<const Copy::Summary> summary) {
  // A summary with no items is taken as none, so summary_ never holds an empty summary.
  if (summary && summary->Count() == 0)
    summary.reset();
  // Measured before the switch, from whichever store is current.
  const bool empty = Count() == 0;
  if (empty && !summary)
    return;
  if (empty) {
    // Into an empty list a summary arrives as one insertion; for example, 3 items insert rows 0 to
    // 2. Any other case resets the whole model.
    beginInsertRows(QModelIndex(), 0, static_cast<int>(summary->Count()) - 1);
    summary_ = std::move(summary);
    summary_entries_ = {};
    endInsertRows();
    return;
  }
  beginResetModel();
  // Old entries go because the summary now supplies the rows, or, with no summary, the list
  // empties.
  entries_ = {};
  summary_ = std::move(summary);
  summary_entries_ = {};
  endResetModel();
}

void PathListModel::Append(std::string text) {
  OwnEntries();
  const int row = Count();
  beginInsertRows(QModelIndex(), row, row);
  entries_.push_back(std::move(text));
  endInsertRows();
}

void PathListModel::AppendMany(std::vector<std::string> texts) {
  if (texts.empty())
    return;
  OwnEntries();
  const int first = Count();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(texts.size()) - 1);
  // An empty list adopts the batch's vector whole, moving no element.
  if (entries_.empty()) {
    entries_ = std::move(texts);
  } else {
    entries_.insert(entries_.end(), std::make_move_iterator(texts.begin()),
                    std::make_move_iterator(texts.end()));
  }
  endInsertRows();
}

void PathListModel::RemoveRow(int row) {
  if (row < 0 || row >= Count())
    return;
  OwnEntries();
  beginRemoveRows(QModelIndex(), row, row);
  entries_.erase(entries_.begin() + row);
  endRemoveRows();
}

void PathListModel::RemoveRows(const std::vector<int>& ascending_rows) {
  OwnEntries();
  // Where each row goes: its new row, or -1 when it is removed.
  std::vector<int> new_row;
  int removed = 0;
  for (const int row : ascending_rows) {
    if (row < 0 || row >= Count())
      continue;
    // The map is built on the first row in range, so input with no valid row allocates nothing.
    if (new_row.empty()) {
      new_row.resize(entries_.size());
      for (std::size_t i = 0; i < new_row.size(); ++i)
        new_row[i] = static_cast<int>(i);
    }
    if (new_row[static_cast<std::size_t>(row)] < 0)
      continue;  // given twice
    new_row[static_cast<std::size_t>(row)] = -1;
    ++removed;
  }
  if (removed == 0)
    return;
  // A single removal goes through RemoveRow, so views see an ordinary row removal.
  if (removed == 1) {
    for (std::size_t i = 0; i < new_row.size(); ++i) {
      if (new_row[i] < 0)
        return RemoveRow(static_cast<int>(i));
    }
  }
  // One layout change instead of a removal per row: a view lays itself out once.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Compacts entries_ in order and turns new_row into the old-to-new map: of rows 0 to 4, removing
  // 1 and 3 maps 0 to 0, 2 to 1 and 4 to 2.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (new_row[i] < 0)
      continue;
    new_row[i] = static_cast<int>(kept);
    if (kept != i)
      entries_[kept] = std::move(entries_[i]);
    ++kept;
  }
  entries_.resize(kept);
  // Every persistent index, the selection's included, moves to its row's new place; those of
  // removed rows become invalid.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& at : from) {
    const int row = new_row[static_cast<std::size_t>(at.row())];
    to.append(row < 0 ? QModelIndex() : index(row, at.column()));
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void PathListModel::Clear() {
  // An empty list sends no reset.
  if (Count() == 0)
    return;
  beginResetModel();
  entries_.clear();
  // Gives the memory back as well as the entries.
  entries_.shrink_to_fit();
  summary_.reset();
  summary_entries_ = {};
  endResetModel();
}

std::vector<std::string> PathListModel::TakeAll() {
  OwnEntries();
  beginResetModel();
  // The moved-from vector is cleared so the list is in a definite empty state.
  std::vector<std::string> taken = std::move(entries_);
  entries_.clear();
  endResetModel();
  return taken;
}

void PathListModel::SetText(int row, std::string text) {
  if (row < 0 || row >= Count())
    return;
  OwnEntries();
  entries_[static_cast<std::size_t>(row)] = std::move(text);
  const QModelIndex at = index(row, 0);
  // Only the displayed text changed, so only that role is reported.
  emit dataChanged(at, at, {Qt::DisplayRole});
}

int PathListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: no index has children.
  return parent.isValid() ? 0 : Count();
}

int PathListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !has_column_ ? 0 : 1;
}

QVariant PathListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count())
    return {};
  switch (role) {
    case Qt::DisplayRole:
      // Rows hold native path bytes; they are converted for display here.
      return FromNativePath(Text(index.row()));
    case Qt::ToolTipRole:
      // Each row shows the list's single tool tip, or none while it is empty.
      return tool_tip_.isEmpty() ? QVariant() : QVariant(tool_tip_);
    default:
      return {};
  }
}

QVariant PathListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section != 0 || !has_column_)
    return {};
  switch (role) {
    case Qt::DisplayRole:
      return header_;
    case Qt::ToolTipRole:
      return tool_tip_.isEmpty() ? QVariant() : QVariant(tool_tip_);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
      return {};
  }
}

Qt::ItemFlags PathListModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  // Never editable: the text changes only through SetText.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace duplora
