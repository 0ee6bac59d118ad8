// The window's mouse pointer: one value for the whole window, switched by the controls the
// mouse moves over. The hourglass marks long work and is left alone by those moves.
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "window/form1.h"
#include "window/form1_summary_text.h"
#include "window/path_list_view.h"

namespace duplora {

namespace {

// What a mouse move over a control does to the window's pointer.
const char* const kPointerRule = "duplora_pointer_rule";

void Watch(QWidget* control, int pointer, QObject* filter) {
  control->setProperty(kPointerRule, pointer);
  control->setMouseTracking(true);
  control->installEventFilter(filter);
}

}  // namespace

void Form1::InstallPointerRules() {
  Watch(this, PointerValue::kDefault, this);
  for (QGroupBox* frame : {frame1_, frame2_, frame4_})
    Watch(frame, PointerValue::kDefault, this);
  for (PathListView* list : {list_view1_, list_view2_, list_view3_}) {
    Watch(list, PointerValue::kDefault, this);
    Watch(list->viewport(), PointerValue::kDefault, this);
    Watch(list->header()->viewport(), PointerValue::kDefault, this);
  }
  for (QPushButton* button : buttons_) {
    if (button == nullptr)
      continue;
    Watch(button, PointerValue::kCustom, this);
    // A button inside a frame must not hand its moves on to the frame.
    button->setAttribute(Qt::WA_NoMousePropagation);
  }
  // Moves over the text boxes, the check box and the progress bar change nothing.
  for (QWidget* quiet :
       {static_cast<QWidget*>(text1_), static_cast<QWidget*>(text4_), text4_->viewport(),
        static_cast<QWidget*>(check1_), static_cast<QWidget*>(progress_bar1_)}) {
    quiet->setAttribute(Qt::WA_NoMousePropagation);
  }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    const QVariant rule = watched->property(kPointerRule);
    if (rule.isValid() && mouse_pointer_ != PointerValue::kHourglass) {
      SetMousePointer(rule.toInt());
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Form1::SetMousePointer(int value) {
  if (value == mouse_pointer_)
    return;
  mouse_pointer_ = value;
  ApplyPointerCursor();
}

void Form1::SetCustomPointer(std::optional<QCursor> cursor) {
  custom_pointer_ = std::move(cursor);
  ApplyPointerCursor();
}

QCursor Form1::PointerCursor() const {
  switch (mouse_pointer_) {
    case PointerValue::kHourglass:
      return QCursor(Qt::WaitCursor);
    case PointerValue::kCustom:
      return custom_pointer_ ? *custom_pointer_ : QCursor(Qt::ArrowCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

void Form1::ApplyPointerCursor() {
  // The text boxes bring their own I-beam; any pointer other than the default shows over
  // them as well, as it does over every other control of the window.
  QWidget* const own_cursor[] = {text1_, text4_->viewport()};
  if (mouse_pointer_ == PointerValue::kDefault) {
    unsetCursor();
    for (QWidget* control : own_cursor)
      control->setCursor(Qt::IBeamCursor);
    return;
  }
  const QCursor cursor = PointerCursor();
  setCursor(cursor);
  for (QWidget* control : own_cursor)
    control->setCursor(cursor);
}

}  // namespace duplora
