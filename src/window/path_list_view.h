#pragma once

#include <QHeaderView>
#include <QTableView>
#include <string>
#include <vector>

#include "window/path_list_model.h"

namespace duplora {

// A report-style list with one column over native path texts. Entries are addressed by a
// 1-based index, as the list handlers count them; 0 means "no entry".
// A table view without grid and row headers: its rows all have one height and it keeps no
// state per row, so adding or removing single entries among 100,000 stays cheap even when
// window events run between the changes.
class PathListView : public QTableView {
  Q_OBJECT

 public:
  explicit PathListView(QWidget* parent = nullptr);

  PathListModel& Model() { return model_; }
  const PathListModel& Model() const { return model_; }

  // The single column: added once at start-up, then given its width in twips.
  void AddColumn(const QString& header);
  void SetColumnWidthTwips(int twips);
  int ColumnCount() const { return model_.columnCount(); }
  // The column header strip.
  QHeaderView* header() const { return horizontalHeader(); }
  QString ColumnHeader() const { return model_.HeaderText(); }

  // The tool tip over the whole list, entries and header included.
  void SetListToolTip(const QString& text);

  void Append(std::string text) { model_.Append(std::move(text)); }
  void AppendMany(std::vector<std::string> texts) { model_.AppendMany(std::move(texts)); }
  // Removes the entry at a 1-based index; an index out of range changes nothing.
  void Remove(int index) { model_.RemoveRow(index - 1); }
  // Removes the entries at 1-based indexes given in ascending order, in one change however
  // many they are; the same result as removing them one by one from the last.
  void RemoveMany(const std::vector<int>& ascending_indexes);
  void Clear() { model_.Clear(); }
  int Count() const { return model_.Count(); }
  // The text at a 1-based index (1..Count()).
  std::string Item(int index) const { return model_.Text(index - 1); }
  void SetItem(int index, std::string text) { model_.SetText(index - 1, std::move(text)); }
  const std::vector<std::string>& Items() const { return model_.Entries(); }

  // The selected entry's 1-based index, or 0 when none is selected.
  int SelectedIndex() const;
  // Selects the entry (and makes it current); 0 clears the selection.
  void Select(int index);
  // Selects the entry (and makes it current) without scrolling the list to it.
  void SelectInPlace(int index);
  // Scrolls so that the entry is visible.
  void EnsureVisible(int index);
  // The entry under a point of the list's viewport, or 0.
  int HitTest(const QPoint& viewport_pos) const;

 protected:
  void changeEvent(QEvent* event) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

 private:
  void FitRowHeightToFont();

  PathListModel model_;
  bool selection_removed_ = false;
};

}  // namespace duplora
