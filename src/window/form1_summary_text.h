#pragma once

#include <QAbstractScrollArea>
#include <string>
#include <vector>

namespace duplora {

// The summary text box (Text4): holds its text exactly as given, CR LF line ends and all,
// and shows it one line per CR LF. Only the lines in view are drawn, so a summary of
// 100,000 lines shows at once. The user reads and scrolls it; the program sets it.
class SummaryTextBox : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit SummaryTextBox(QWidget* parent = nullptr);

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  // Empties the box and hands its text over, so that its memory can be reused.
  std::string TakeText();

  // The lines shown, without their CR LF; a text that ends with CR LF has no empty line
  // after it.
  int LineCount() const { return static_cast<int>(line_starts_.size()); }
  QString LineText(int index) const;
  // The first line in view.
  int FirstVisibleLine() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::string_view Line(int index) const;
  void UpdateScrollBars();
  int LineHeight() const;

  std::string text_;
  std::vector<std::size_t> line_starts_;
  int widest_line_ = -1;  // the line with the most bytes
  int widest_pixels_ = 0;
};

}  // namespace duplora
