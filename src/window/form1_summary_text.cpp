/*
 * Shows a copy summary's text as a read-only, scrollable box with a caret, keyboard and mouse
 * selection, and a hook that receives the selection on Ctrl+C. IndexLines splits the text at CR LF
 * into line start offsets. It reuses the summary's own item starts as long as they match, and
 * notes the widest line. ShowSummary takes the shared summary together with that index, then
 * resets the caret, the selection and the scroll position. Painting, hit testing and caret moves
 * all find their lines through those start offsets, and LineLayout keeps columns and x positions
 * in step with drawText. The widest line's pixel width sets the horizontal scroll range.
 */
#include "window/form1_summary_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "window/text_codec.h"

namespace duplora {

namespace {

// Left padding in pixels before column 0. It also enters the horizontal scroll range twice and
// bounds the caret-visibility test on both sides.
constexpr int kMargin = 4;

// One line laid out as drawText lays it out, for the x of a column and the column at an x.
class LineLayout {
 public:
  // The text is laid out as a single line with the box's font, so cursorToX and xToCursor agree
  // with where drawText put the glyphs.
  LineLayout(const QString& text, const QFont& font) : layout_(text, font) {
    layout_.beginLayout();
    line_ = layout_.createLine();
    layout_.endLayout();
  }
  qreal X(int column) const { return line_.cursorToX(column); }
  // An x inside a glyph maps to a boundary between characters, never to a point within one.
  int ColumnAt(qreal x) const { return line_.xToCursor(x, QTextLine::CursorBetweenCharacters); }

 private:
  QTextLayout layout_;
  QTextLine line_;
};

}  // namespace

SummaryTextBox::SummaryTextBox(QWidget* parent)
    : QAbstractScrollArea(parent), summary_(std::make_shared<const Copy::Summary>()) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  UpdateScrollBars();
}

SummaryTextBox::LineIndex SummaryTextBox::IndexLines(const Copy::Summary& summary) {
  const std::string& text = summary.text;
  const std::vector<std::size_t>& items = summary.starts;
  LineIndex index;
  index.items = true;
  std::size_t lines = 0;
  // A line ends at CR LF, as in a multi-line text box; a lone CR or LF stays in its line.
  std::size_t widest_bytes = 0;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* line = begin;
  const char* at = begin;
  while (line < end) {
    const char* lf = at < end ? static_cast<const char*>(std::memchr(at, '\n', end - at)) : nullptr;
    // An LF at a line's first byte counts as lone, which also keeps lf[-1] from reading before the
    // text.
    if (lf != nullptr && (lf == line || lf[-1] != '\r')) {
      at = lf + 1;  // a lone LF: the line goes on
      continue;
    }
    // line_end points at the CR, so the width below counts the line without its CR LF.
    const char* const line_end = lf != nullptr ? lf - 1 : end;
    const auto start = static_cast<std::size_t>(line - begin);
    // The lines are told apart from the items only once one differs.
    if (index.items && (lines >= items.size() || items[lines] != start)) {
      index.items = false;
      index.starts.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(lines));
    }
    if (!index.items)
      index.starts.push_back(start);
    // Widths are compared in bytes, and with a strict test, so the first of several equally wide
    // lines is the one kept.
    if (static_cast<std::size_t>(line_end - line) > widest_bytes) {
      widest_bytes = static_cast<std::size_t>(line_end - line);
      index.widest = static_cast<int>(lines);
    }
    ++lines;
    // A text ending in CR LF stops here with line equal to end, so no empty last line is indexed.
    if (lf == nullptr)
      break;
    line = at = lf + 1;
  }
  // A surplus of item starts beyond the lines found also ends the reuse, and the index then gets
  // only the starts of lines that exist.
  if (index.items && lines != items.size()) {
    index.items = false;
    index.starts.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(lines));
  }
  return index;
}

void SummaryTextBox::SetText(std::string text) {
  // A fresh summary carries no item starts, so any text with at least one line gets its own start
  // offsets.
  auto summary = std::make_shared<Copy::Summary>();
  summary->text = std::move(text);
  LineIndex lines = IndexLines(*summary);
  ShowSummary(std::move(summary), std::move(lines));
}

void SummaryTextBox::ShowSummary(std::shared_ptr<const Copy::Summary> summary, LineIndex lines) {
  // A null summary becomes an empty one. The widest line's pixels are measured once here rather
  // than on every paint.
  summary_ = summary ? std::move(summary) : std::make_shared<const Copy::Summary>();
  line_starts_ = std::move(lines.starts);
  lines_are_items_ = lines.items;
  widest_line_ = lines.widest;
  widest_pixels_ = 0;
  if (widest_line_ >= 0) {
    widest_pixels_ = fontMetrics().horizontalAdvance(LineText(widest_line_));
  }
  anchor_ = caret_ = Position{};
  mouse_selecting_ = false;
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  UpdateScrollBars();
  viewport()->update();
}

void SummaryTextBox::Release() {
  // Drops the box's share of the summary, so CorrelateListviewsWrapper can find the use count at
  // one and write the new plan into the old memory.
  ShowSummary(nullptr, {});
}

std::string_view SummaryTextBox::Line(int index) const {
  const std::string& text = Text();
  const std::vector<std::size_t>& starts = Starts();
  const std::size_t start = starts[static_cast<std::size_t>(index)];
  std::size_t end = static_cast<std::size_t>(index) + 1 < starts.size()
                        ? starts[static_cast<std::size_t>(index) + 1] - 2
                        : text.size();
  if (end == text.size() && end >= start + 2 && text.compare(end - 2, 2, "\r\n") == 0)
    end -= 2;
  return std::string_view(text).substr(start, end - start);
}

QString SummaryTextBox::LineText(int index) const {
  // An index out of range gives an empty string instead of reading past the starts.
  if (index < 0 || index >= LineCount())
    return {};
  return FromNative(std::string(Line(index)));
}

int SummaryTextBox::FirstVisibleLine() const {
  return verticalScrollBar()->value();
}

int SummaryTextBox::LineHeight() const {
  // Never zero, because VisibleLines, paintEvent and PositionAt divide by it.
  return std::max(1, fontMetrics().lineSpacing());
}

int SummaryTextBox::VisibleLines() const {
  // At least one line, so page keys still move when the viewport is shorter than a line.
  return std::max(1, viewport()->height() / LineHeight());
}

void SummaryTextBox::UpdateScrollBars() {
  const int visible = VisibleLines();
  // Vertical scrolling counts lines, and its value is the first visible line. For 100 lines with
  // 20 visible, the range is 0 to 80, so the last page is full.
  verticalScrollBar()->setRange(0, std::max(0, LineCount() - visible));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  const int width = viewport()->width();
  // Horizontal scrolling counts pixels. A widest line of 500 pixels in a 300-pixel viewport gives
  // a range of 0 to 208.
  horizontalScrollBar()->setRange(0, std::max(0, widest_pixels_ + 2 * kMargin - width));
  horizontalScrollBar()->setPageStep(std::max(1, width));
  horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
}

void SummaryTextBox::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QColor text_color = palette().color(QPalette::Text);
  const int height = LineHeight();
  const int ascent = fontMetrics().ascent();
  const int x = kMargin - horizontalScrollBar()->value();
  // Only the lines under the dirty rectangle are drawn, starting at the row that holds its top
  // edge.
  const int first = FirstVisibleLine() + event->rect().top() / height;
  const Position from = std::min(anchor_, caret_);
  const Position to = std::max(anchor_, caret_);
  for (int i = first, y = (first - FirstVisibleLine()) * height;
       i < LineCount() && y <= event->rect().bottom(); ++i, y += height) {
    const QString line = LineText(i);
    painter.setPen(text_color);
    painter.drawText(x, y + ascent, line);
    // The line is drawn plainly first, and the selected part is then redrawn in highlight colours,
    // clipped to the band.
    const bool selected = HasSelection() && i >= from.line && i <= to.line;
    const bool caret = i == caret_.line && hasFocus();
    if (!selected && !caret)
      continue;
    const LineLayout layout(line, font());
    if (selected) {
      const qreal left = layout.X(i == from.line ? from.column : 0);
      qreal right = layout.X(i == to.line ? to.column : static_cast<int>(line.size()));
      // A space's width marks the selected CR LF of a line that continues into the selection.
      if (i != to.line)
        right += fontMetrics().horizontalAdvance(QLatin1Char(' '));  // the line end is selected
      const QRectF band(x + left, y, right - left, height);
      painter.fillRect(band, palette().color(QPalette::Highlight));
      painter.save();
      painter.setClipRect(band);
      painter.setPen(palette().color(QPalette::HighlightedText));
      painter.drawText(x, y + ascent, line);
      painter.restore();
    }
    if (caret) {
      const int caret_x = x + static_cast<int>(std::lround(layout.X(caret_.column)));
      painter.fillRect(QRect(caret_x, y, 1, height), text_color);
    }
  }
}

SummaryTextBox::Position SummaryTextBox::Clamped(Position position) const {
  // An empty text clamps to {0, 0}, a line above the first to the start, and a line past the last
  // to the end of the last line. This is how {LineCount(), 0} stands for the end of the document.
  if (LineCount() == 0)
    return {};
  if (position.line < 0)
    return {};
  if (position.line >= LineCount())
    return {LineCount() - 1, LineLength(LineCount() - 1)};
  position.column = std::clamp(position.column, 0, LineLength(position.line));
  return position;
}

void SummaryTextBox::Select(Position anchor, Position caret) {
  anchor_ = Clamped(anchor);
  caret_ = Clamped(caret);
  viewport()->update();
}

void SummaryTextBox::SelectAll() {
  // The view stays where it is, as it does in any text box.
  Select({}, {LineCount(), 0});
}

std::string SummaryTextBox::SelectedText() const {
  const Position from = std::min(anchor_, caret_);
  const Position to = std::max(anchor_, caret_);
  std::string selected;
  // Lines are joined with CR LF: selecting {0, 2} to {1, 1} over "abcd" and "xyz" gives "cd\r\nx".
  for (int i = from.line; HasSelection() && i <= to.line; ++i) {
    const QString line = LineText(i);
    const int start = i == from.line ? from.column : 0;
    const int end = i == to.line ? to.column : static_cast<int>(line.size());
    selected += ToNative(line.mid(start, end - start));
    if (i != to.line)
      selected += "\r\n";
  }
  return selected;
}

SummaryTextBox::Position SummaryTextBox::PositionAt(const QPoint& viewport_pos) const {
  // Flooring division for y above the view: y = -1 gives offset -1, where plain division would
  // give 0. Lines out of range are clamped, so a drag above the view reaches the start.
  const int offset = viewport_pos.y() < 0 ? (viewport_pos.y() + 1) / LineHeight() - 1
                                          : viewport_pos.y() / LineHeight();
  const int line = FirstVisibleLine() + offset;
  if (LineCount() == 0 || line < 0 || line >= LineCount())
    return Clamped({line, 0});
  // Undoes the margin and the horizontal scroll to get an x in layout coordinates.
  const qreal x = viewport_pos.x() - (kMargin - horizontalScrollBar()->value());
  return {line, LineLayout(LineText(line), font()).ColumnAt(x)};
}

void SummaryTextBox::MoveCaret(Position caret, bool extend) {
  caret_ = Clamped(caret);
  if (!extend)
    anchor_ = caret_;
  EnsureCaretVisible();
  viewport()->update();
}

void SummaryTextBox::EnsureCaretVisible() {
  if (LineCount() == 0)
    return;
  const int first = FirstVisibleLine();
  const int visible = VisibleLines();
  // Scrolls only as far as needed to make the caret line the first or the last visible line.
  if (caret_.line < first) {
    verticalScrollBar()->setValue(caret_.line);
  } else if (caret_.line >= first + visible) {
    verticalScrollBar()->setValue(caret_.line - visible + 1);
  }
  const int caret_x =
      kMargin +
      static_cast<int>(std::lround(LineLayout(LineText(caret_.line), font()).X(caret_.column)));
  const int left = horizontalScrollBar()->value();
  const int width = viewport()->width();
  // Keeps the caret's x within one margin of either edge of the viewport.
  if (caret_x < left + kMargin) {
    horizontalScrollBar()->setValue(caret_x - kMargin);
  } else if (caret_x > left + width - kMargin) {
    horizontalScrollBar()->setValue(caret_x - width + kMargin);
  }
}

void SummaryTextBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    // Ctrl+C is consumed even when there is no selection or no handler.
    if (copy_handler_ && HasSelection())
      copy_handler_(SelectedText());
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
    return;
  }
  // The lambdas read this copy of the caret, taken before any move.
  const Position at = caret_;
  const int length = LineCount() == 0 ? 0 : LineLength(at.line);
  const auto next_char = [&]() -> Position {
    if (at.column < length)
      return {at.line, at.column + 1};
    // Past the end of a line the caret goes to the next line's start; at the end of the last line
    // it stays.
    return at.line + 1 < LineCount() ? Position{at.line + 1, 0} : at;
  };
  const auto previous_char = [&]() -> Position {
    if (at.column > 0)
      return {at.line, at.column - 1};
    return at.line > 0 ? Position{at.line - 1, LineLength(at.line - 1)} : at;
  };
  // Up and down keep the column as far as the line reaches.
  const auto line_by = [&](int lines) -> Position {
    const int line = std::clamp(at.line + lines, 0, std::max(0, LineCount() - 1));
    // Moving above the first line lands at the start, and moving past the last lands at its end.
    // Otherwise the column is kept, and Clamped trims it to the target line's length.
    if (at.line + lines < 0)
      return {};
    if (at.line + lines >= LineCount())
      return {line, LineCount() == 0 ? 0 : LineLength(line)};
    return {line, at.column};
  };
  struct Motion {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    std::function<Position()> target;
  };
  const Motion motions[] = {
      {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, next_char},
      {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, previous_char},
      {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, [&] { return line_by(1); }},
      {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine,
       [&] { return line_by(-1); }},
      {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage,
       [&] { return line_by(VisibleLines()); }},
      {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage,
       [&] { return line_by(-VisibleLines()); }},
      {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine,
       [&] {
         return Position{at.line, 0};
       }},
      {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine,
       [&] {
         return Position{at.line, length};
       }},
      {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
       [&] { return Position{}; }},
      {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument,
       [&] {
         return Position{LineCount(), 0};
       }},
  };
  for (const Motion& motion : motions) {
    const bool extend = event->matches(motion.select);
    // The Shift sequence of each motion is tested together with the plain one, so a selecting key
    // extends from the anchor.
    if (extend || event->matches(motion.move)) {
      MoveCaret(motion.target(), extend);
      return;
    }
  }
  // Read-only: typing changes nothing, and other keys go to the window.
  event->ignore();
}

void SummaryTextBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  // Shift+click keeps the anchor and extends the selection to the clicked position.
  MoveCaret(PositionAt(event->position().toPoint()),
            event->modifiers().testFlag(Qt::ShiftModifier));
  mouse_selecting_ = true;
}

void SummaryTextBox::mouseMoveEvent(QMouseEvent* event) {
  // A drag extends the selection only when the press began in this box and the left button is
  // still down.
  if (mouse_selecting_ && event->buttons().testFlag(Qt::LeftButton))
    MoveCaret(PositionAt(event->position().toPoint()), true);
}

void SummaryTextBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    mouse_selecting_ = false;
}

void SummaryTextBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || LineCount() == 0)
    return;
  // A word runs between blanks, so that a double-click takes a whole path.
  const Position at = PositionAt(event->position().toPoint());
  const QString line = LineText(at.line);
  int start = at.column;
  int end = at.column;
  // The word grows outward over non-blank characters. The anchor goes to its start and the caret
  // to its end, so MoveCaret scrolls to the word's end.
  while (start > 0 && !line[start - 1].isSpace())
    --start;
  while (end < line.size() && !line[end].isSpace())
    ++end;
  anchor_ = {at.line, start};
  MoveCaret({at.line, end}, true);
  // Cleared so that moves after the double-click do not replace the selected word.
  mouse_selecting_ = false;
}

void SummaryTextBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // Repaints so the caret appears, since paintEvent draws it only while the box has the focus.
  viewport()->update();
}

void SummaryTextBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void SummaryTextBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new size changes the visible line count and the width, and both scroll ranges depend on
  // them.
  UpdateScrollBars();
}

void SummaryTextBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange && widest_line_ >= 0) {
    // The pixel width depends on the font, so the widest line is measured again. The choice of
    // line stays, because it was made by byte length.
    widest_pixels_ = fontMetrics().horizontalAdvance(LineText(widest_line_));
    UpdateScrollBars();
  }
}

}  // namespace duplora
