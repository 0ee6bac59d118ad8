#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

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

  int Count() const { return static_cast<int>(entries_.size()); }
  const std::string& Text(int row) const { return entries_[static_cast<std::size_t>(row)]; }
  const std::vector<std::string>& Entries() const { return entries_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<std::string> entries_;
  bool has_column_ = false;
  QString header_;
  QString tool_tip_;
};

}  // namespace duplora
