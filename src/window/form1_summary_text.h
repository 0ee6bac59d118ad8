#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "copy/copy_plan.h"

namespace duplora {

// The summary text box (Text4): holds its text exactly as given, CR LF line ends and all,
// and shows it one line per CR LF. Only the lines in view are drawn, so a summary of
// 100,000 lines shows at once. The program sets it; the user reads, scrolls, selects
// (mouse, Shift with the arrow keys, Ctrl+A) and copies (Ctrl+C), but cannot change it.
class SummaryTextBox : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // A place in the text: a line and a column (UTF-16 units of the line as shown).
  struct Position {
    int line = 0;
    int column = 0;
    auto operator<=>(const Position&) const = default;
  };

  explicit SummaryTextBox(QWidget* parent = nullptr);

  // Where Ctrl+C puts the selected text; without it, Ctrl+C does nothing.
  void SetCopyHandler(std::function<void(const std::string&)> handler) {
    copy_handler_ = std::move(handler);
  }

  // Where the lines of a text start (a line ends at CR LF), worked out before the text is
  // shown.
  struct LineIndex {
    // Empty when the lines are the summary's items (no item holds a CR LF): the box then
    // reads the summary's own item starts.
    std::vector<std::size_t> starts;
    bool items = false;
    int widest = -1;  // the line with the most bytes
  };
  static LineIndex IndexLines(const Copy::Summary& summary);

  const std::string& Text() const { return summary_->text; }
  void SetText(std::string text);
  // Shows the text of a plan's summary, shared with the summary list, by its line index.
  void ShowSummary(std::shared_ptr<const Copy::Summary> summary, LineIndex lines);
  // Empties the box and lets go of its text, so that its memory can be reused.
  void Release();

  // The lines shown, without their CR LF; a text that ends with CR LF has no empty line
  // after it.
  int LineCount() const { return static_cast<int>(Starts().size()); }
  QString LineText(int index) const;
  // The first line in view.
  int FirstVisibleLine() const;

  // The selection runs from the anchor to the caret; none when they meet. Setting the text
  // puts both at its start.
  Position Anchor() const { return anchor_; }
  Position Caret() const { return caret_; }
  void Select(Position anchor, Position caret);
  void SelectAll();
  bool HasSelection() const { return anchor_ != caret_; }
  // The selected lines joined by CR LF, as the box's own text ends its lines.
  std::string SelectedText() const;
  // The place under a point of the viewport, clamped to the text.
  Position PositionAt(const QPoint& viewport_pos) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::string_view Line(int index) const;
  const std::vector<std::size_t>& Starts() const {
    return lines_are_items_ ? summary_->starts : line_starts_;
  }
  void UpdateScrollBars();
  int LineHeight() const;
  int VisibleLines() const;
  int LineLength(int line) const { return LineText(line).size(); }
  Position Clamped(Position position) const;
  // Moves the caret; the anchor follows unless the selection is being extended.
  void MoveCaret(Position caret, bool extend);
  void EnsureCaretVisible();

  Position anchor_;
  Position caret_;
  bool mouse_selecting_ = false;
  std::function<void(const std::string&)> copy_handler_;

  std::shared_ptr<const Copy::Summary> summary_;  // never none
  std::vector<std::size_t> line_starts_;
  bool lines_are_items_ = false;
  int widest_line_ = -1;  // the line with the most bytes
  int widest_pixels_ = 0;
};

}  // namespace duplora
