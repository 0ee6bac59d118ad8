// Hands the mouse, key and drag events of the two lists to the window's list handlers.
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "window/form1.h"
#include "window/path_list_view.h"

namespace duplora {

namespace {

// Sends events from the source list, its viewport and its header viewport to Form1's handlers;
// returning true keeps the event from the list.
class SourceListEvents : public QObject {
 public:
  explicit SourceListEvents(Form1* form) : QObject(form), form_(form) {}

 protected:
  // Press and release reach Form1 only from the entries' viewport and then still go on to the
  // list. A move reads DragInProgress before the move handler runs, and the move is swallowed only
  // if a drag was already under way.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (watched == form_->ListView1()->viewport())
          form_->ListView1_MouseDown();
        return false;  // the list selects the entry and reports the item click
      case QEvent::MouseMove: {
        if (watched != form_->ListView1()->viewport())
          return false;
        // While the press is held the list must not drag a selection of its own.
        const bool dragging = form_->DragInProgress();
        form_->ListView1_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return dragging;
      }
      case QEvent::MouseButtonRelease:
        if (watched == form_->ListView1()->viewport())
          form_->ListView1_MouseUp();
        return false;
      case QEvent::MouseButtonDblClick:
        if (watched != form_->ListView1()->viewport())
          return false;
        form_->ListView1_DblClick();
        return true;
      // Drags over the list, its viewport or its header are accepted only when Form1 finds local
      // paths in the data; otherwise the action is set to none and the drag is refused.
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData() != nullptr && form_->ListView1_OLEDragOver(*drag->mimeData())) {
          drag->acceptProposedAction();
        } else {
          drag->setDropAction(Qt::IgnoreAction);
          drag->ignore();
        }
        return true;
      }
      // The data is checked again at the drop, so a drop with no local paths is ignored instead of
      // being handed on.
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData() == nullptr || !form_->ListView1_OLEDragOver(*drop->mimeData())) {
          drop->ignore();
          return true;
        }
        drop->acceptProposedAction();
        form_->ListView1_OLEDragDrop(*drop->mimeData());
        return true;
      }
      default:
        return false;
    }
  }

 private:
  Form1* form_;
};

class DestinationListEvents : public QObject {
 public:
  explicit DestinationListEvents(Form1* form) : QObject(form), form_(form) {}

 protected:
  // A double-click on the entries goes to ListView2_DblClick and is consumed. Every key press on
  // the list goes to ListView2_KeyDown, but only Delete is kept from the list's own handling.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick && watched == form_->ListView2()->viewport()) {
      form_->ListView2_DblClick();
      return true;
    }
    if (event->type() == QEvent::KeyPress && watched == form_->ListView2()) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      form_->ListView2_KeyDown(key);
      return key == Qt::Key_Delete;
    }
    return false;
  }

 private:
  Form1* form_;
};

}  // namespace

// Both filters are children of the form, so they live as long as it does. Drag is disabled on the
// source list so that it starts no drag of its own. The pressed signal calls ListView1_ItemClick
// once the filter lets the press through.
void Form1::WireListHandlers() {
  auto* source = new SourceListEvents(this);
  list_view1_->viewport()->installEventFilter(source);
  // Files may be dropped on the entries and on the column header alike.
  for (QWidget* target : {static_cast<QWidget*>(list_view1_), list_view1_->viewport(),
                          list_view1_->header()->viewport()}) {
    target->setAcceptDrops(true);
  }
  list_view1_->installEventFilter(source);
  list_view1_->header()->viewport()->installEventFilter(source);
  list_view1_->setDragEnabled(false);
  connect(list_view1_, &QAbstractItemView::pressed, this, [this] { ListView1_ItemClick(); });

  auto* destination = new DestinationListEvents(this);
  list_view2_->installEventFilter(destination);
  list_view2_->viewport()->installEventFilter(destination);
}

}  // namespace duplora
