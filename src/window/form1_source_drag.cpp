// Reordering the source list by dragging an entry: the dragged path changes places with
// every entry the pointer crosses, and the list scrolls when the pointer nears the top or
// the bottom of the screen area the list was designed for.
#include <QCursor>
#include <utility>

#include "core/messages.h"
#include "window/drag_pointer.h"
#include "window/form1.h"
#include "window/path_list_view.h"
#include "window/source_list_drag.h"

namespace duplora {

namespace {

// Screen rows, in pixels, above and below which a swap scrolls the list by one entry.
constexpr int kScrollUpBelowRow = 305;
constexpr int kScrollDownAboveRow = 364;

}  // namespace

bool Form1::DragInProgress() const {
  return source_drag_->in_progress;
}

int Form1::DraggedItemIndex() const {
  const QPersistentModelIndex& dragged = source_drag_->dragged_item;
  return dragged.isValid() ? dragged.row() + 1 : 0;
}

int Form1::ListView1MousePointer() const {
  return source_drag_->pointer;
}

QPoint Form1::CursorScreenPosition() const {
  return env_.cursor_position ? env_.cursor_position() : QCursor::pos();
}

void Form1::SetListView1MousePointer(int value) {
  source_drag_->pointer = value;
  if (value != PointerValue::kCustom) {
    // The arrow: whatever the window shows, the hourglass included.
    list_view1_->viewport()->unsetCursor();
    return;
  }
  const std::optional<QCursor> pointer =
      LoadDragPointer(program_folder() + "/" + Text::kDragIconFile);
  list_view1_->viewport()->setCursor(pointer ? *pointer : QCursor(Qt::ArrowCursor));
}

void Form1::ListView1_ItemClick() {
  SetListView1MousePointer(PointerValue::kCustom);
  // The list never starts a drag of its own data (dragging is manual).
  list_view1_->setDragEnabled(false);
  const int selected = list_view1_->SelectedIndex();
  source_drag_->dragged_item =
      selected > 0 ? QPersistentModelIndex(list_view1_->Model().index(selected - 1, 0))
                   : QPersistentModelIndex();
}

void Form1::ListView1_MouseDown() {
  source_drag_->in_progress = true;
}

void Form1::ListView1_MouseMove(const QPoint& viewport_pos) {
  if (MousePointer() != PointerValue::kHourglass)
    SetMousePointer(PointerValue::kDefault);
  SourceListDrag& drag = *source_drag_;
  if (!drag.in_progress)
    return;
  PathListView& list = *list_view1_;
  const int hit = list.HitTest(viewport_pos);
  drag.hit_item =
      hit > 0 ? QPersistentModelIndex(list.Model().index(hit - 1, 0)) : QPersistentModelIndex();
  if (drag.hit_item.isValid() && drag.dragged_item.isValid()) {
    const int hit_index = drag.hit_item.row() + 1;
    const int dragged_index = drag.dragged_item.row() + 1;
    if (list.Item(hit_index) != list.Item(dragged_index)) {
      std::string kept = list.Item(dragged_index);
      list.SetItem(dragged_index, list.Item(hit_index));
      list.SetItem(hit_index, std::move(kept));
      list.SelectInPlace(hit_index);
      drag.reordered = true;
      drag.dragged_item = drag.hit_item;
      const int screen_row = CursorScreenPosition().y();
      if (screen_row < kScrollUpBelowRow && hit_index >= 2) {
        list.EnsureVisible(hit_index - 1);
      } else if (screen_row > kScrollDownAboveRow && list.Count() >= hit_index + 1) {
        list.EnsureVisible(hit_index + 1);
      }
    }
  }
  drag.hit_item = QPersistentModelIndex();
}

void Form1::ListView1_MouseUp() {
  source_drag_->in_progress = false;
  SetListView1MousePointer(PointerValue::kArrow);
  // Once per drag, not per swap: the summary follows the order the entries came to rest in.
  if (std::exchange(source_drag_->reordered, false))
    CorrelateListviewsWrapper();
}

}  // namespace duplora
