#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "copy/copy_plan.h"

namespace duplora {

// The entries of one list: texts of native path bytes in list order, duplicates allowed.
// The list has no column until one is added; the entries show in that single column.
class PathListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit PathListModel(QObject* parent = nullptr);

  // Adds the one column with its header text.
  void AddColumn(const QString& header);
  bool HasColumn() const { return has_column_; }
  QString HeaderText() const { return header_; }
  void SetToolTip(const QString& tool_tip) { tool_tip_ = tool_tip; }

  void Append(std::string text);
  // One insertion for the whole batch, however large.
  void AppendMany(std::vector<std::string> texts);
  // 0-based row; rows out of range are ignored.
  void RemoveRow(int row);
  // Removes the rows given in ascending order (0-based; rows out of range are ignored) in
  // one change of the layout, whatever their number: the rows left keep their order, and
  // the selection and every persistent index follow their rows (those of removed rows
  // become invalid). The result is that of removing them one by one from the last.
  void RemoveRows(const std::vector<int>& ascending_rows);
  void Clear();
  // Empties the list like Clear and hands its entries over, so that a caller can refill
  // them in place (their memory reused) and append them again.
  std::vector<std::string> TakeAll();
  void SetText(int row, std::string text);

  // The rows become the items of a plan's summary, read where the summary holds them
  // (the summary list shares one text with the summary text box); none empties the list.
  // Rows come in as one insertion into an empty list, else the list is reset. Any other
  // change turns the rows into entries of the list's own first.
  void ShowSummary(std::shared_ptr<const Copy::Summary> summary);

  int Count() const { return static_cast<int>(summary_ ? summary_->Count() : entries_.size()); }
  std::string Text(int row) const;
  // The entries; those of a summary are made on demand (tests and rare callers).
  const std::vector<std::string>& Entries() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // Makes the summary's items the list's own entries.
  void OwnEntries();

  std::vector<std::string> entries_;
  std::shared_ptr<const Copy::Summary> summary_;
  mutable std::vector<std::string> summary_entries_;  // Entries() of a summary
  bool has_column_ = false;
  QString header_;
  QString tool_tip_;
};

}  // namespace duplora
