#include "window/form1_summary_text.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cstring>

#include "window/text_codec.h"

namespace duplora {

namespace {

constexpr int kMargin = 4;

}  // namespace

SummaryTextBox::SummaryTextBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  UpdateScrollBars();
}

void SummaryTextBox::SetText(std::string text) {
  text_ = std::move(text);
  line_starts_.clear();
  widest_line_ = -1;
  widest_pixels_ = 0;
  // A line ends at CR LF, as in a multi-line text box; a lone CR or LF stays in its line.
  std::size_t widest_bytes = 0;
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  const char* line = begin;
  const char* at = begin;
  while (line < end) {
    const char* lf = at < end ? static_cast<const char*>(std::memchr(at, '\n', end - at)) : nullptr;
    if (lf != nullptr && (lf == line || lf[-1] != '\r')) {
      at = lf + 1;  // a lone LF: the line goes on
      continue;
    }
    const char* const line_end = lf != nullptr ? lf - 1 : end;
    line_starts_.push_back(static_cast<std::size_t>(line - begin));
    if (static_cast<std::size_t>(line_end - line) > widest_bytes) {
      widest_bytes = static_cast<std::size_t>(line_end - line);
      widest_line_ = LineCount() - 1;
    }
    if (lf == nullptr)
      break;
    line = at = lf + 1;
  }
  if (widest_line_ >= 0) {
    widest_pixels_ = fontMetrics().horizontalAdvance(LineText(widest_line_));
  }
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  UpdateScrollBars();
  viewport()->update();
}

std::string SummaryTextBox::TakeText() {
  std::string taken = std::move(text_);
  SetText({});
  return taken;
}

std::string_view SummaryTextBox::Line(int index) const {
  const std::size_t start = line_starts_[static_cast<std::size_t>(index)];
  std::size_t end = static_cast<std::size_t>(index) + 1 < line_starts_.size()
                        ? line_starts_[static_cast<std::size_t>(index) + 1] - 2
                        : text_.size();
  if (end == text_.size() && end >= start + 2 && text_.compare(end - 2, 2, "\r\n") == 0)
    end -= 2;
  return std::string_view(text_).substr(start, end - start);
}

QString SummaryTextBox::LineText(int index) const {
  if (index < 0 || index >= LineCount())
    return {};
  return FromNative(std::string(Line(index)));
}

int SummaryTextBox::FirstVisibleLine() const {
  return verticalScrollBar()->value();
}

int SummaryTextBox::LineHeight() const {
  return std::max(1, fontMetrics().lineSpacing());
}

void SummaryTextBox::UpdateScrollBars() {
  const int visible = std::max(1, viewport()->height() / LineHeight());
  verticalScrollBar()->setRange(0, std::max(0, LineCount() - visible));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  const int width = viewport()->width();
  horizontalScrollBar()->setRange(0, std::max(0, widest_pixels_ + 2 * kMargin - width));
  horizontalScrollBar()->setPageStep(std::max(1, width));
  horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
}

void SummaryTextBox::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const int height = LineHeight();
  const int ascent = fontMetrics().ascent();
  const int x = kMargin - horizontalScrollBar()->value();
  const int first = FirstVisibleLine() + event->rect().top() / height;
  for (int i = first, y = (first - FirstVisibleLine()) * height;
       i < LineCount() && y <= event->rect().bottom(); ++i, y += height) {
    painter.drawText(x, y + ascent, LineText(i));
  }
}

void SummaryTextBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void SummaryTextBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange && widest_line_ >= 0) {
    widest_pixels_ = fontMetrics().horizontalAdvance(LineText(widest_line_));
    UpdateScrollBars();
  }
}

}  // namespace duplora
