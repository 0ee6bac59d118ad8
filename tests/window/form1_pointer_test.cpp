// The window's pointer follows the mouse: the hand over buttons, the default over the
// background, the frames and the lists, nothing over the text boxes, the check box and
// the bar, and the hourglass stays whatever the mouse crosses.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "support/qt/form1_harness.h"
#include "window/form1_summary_text.h"
#include "window/path_list_view.h"

namespace duplora {
namespace {

using testing::Form1Harness;

// The hand cursor is copied into the program folder before Load so that start-up finds it. The
// window is shown and exposed because QTest mouse moves need a visible target.
class Form1Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::copy(QStringLiteral(DUPLORA_DATA_DIR "/HAND-M.CUR"),
                QString::fromStdString(h.program_folder / "HAND-M.CUR"));
    form = &h.Load();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  }

  // A real mouse move to a point of a control (its centre unless given).
  void MoveTo(QWidget* control, QPoint at = {}) {
    // A null point means the centre, so a move to exactly (0, 0) cannot be asked for and goes to
    // the centre instead.
    QTest::mouseMove(control, at.isNull() ? control->rect().center() : at);
  }

  Form1Harness h;
  Form1* form = nullptr;
};

// Each "keeps the hand" row follows a button row, so a control that leaves the pointer untouched
// reads 99, the value a move onto a button leaves. Background, frame and list rows read 0.
TEST_F(Form1Pointer, FollowsTheControlsTheMouseCrosses) {
  // Pixels of the window that no control covers.
  const QPoint background(1060, 5);
  // PushButton1 spans x 8 to 264 and PushButton4 starts at 272, both covering y 145 to 172. So
  // (268, 152) falls in the 8-pixel gap between them.
  const QPoint between_buttons(268, 152);
  struct Step {
    const char* where;
    QWidget* control;
    QPoint at;
    int expected;
  } steps[] = {
      {"PushButton1", form->PushButton1(), {}, 99},
      {"background", form, background, 0},
      {"PushButton17", form->PushButton17(), {}, 99},
      {"background between buttons", form, between_buttons, 0},
      {"PushButton12 inside Frame1", form->PushButton12(), {}, 99},
      {"Text1 keeps the hand", form->Text1(), {}, 99},
      {"Frame1 beside its controls", form->Frame1(), QPoint(4, 48), 0},
      {"PushButton15 inside Frame4", form->PushButton15(), {}, 99},
      {"Text4 keeps the hand", form->Text4()->viewport(), {}, 99},
      {"Frame4", form->Frame4(), QPoint(4, 40), 0},
      {"PushButton2", form->PushButton2(), {}, 99},
      {"ProgressBar1 keeps the hand", form->ProgressBar1(), {}, 99},
      {"Frame2", form->Frame2(), QPoint(400, 30), 0},
      {"PushButton5", form->PushButton5(), {}, 99},
      {"ListView2", form->ListView2()->viewport(), {}, 0},
      {"PushButton11", form->PushButton11(), {}, 99},
      {"Check1 keeps the hand", form->Check1(), {}, 99},
      {"ListView1", form->ListView1()->viewport(), {}, 0},
      {"PushButton13", form->PushButton13(), {}, 99},
      {"ListView1 header", form->ListView1()->header()->viewport(), {}, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.where);
    MoveTo(step.control, step.at);
    EXPECT_EQ(form->MousePointer(), step.expected);
  }
}

// Each button is reached from the background, which resets the value to 0 first, so the 99 and the
// bitmap cursor come from that button's own move.
TEST_F(Form1Pointer, EverySixteenButtonsShowsTheHand) {
  for (int n = 1; n <= 17; ++n) {
    if (n == 16)
      continue;
    SCOPED_TRACE(n);
    MoveTo(form, QPoint(1060, 5));
    ASSERT_EQ(form->MousePointer(), 0);
    MoveTo(form->PushButton(n));
    EXPECT_EQ(form->MousePointer(), 99);
    EXPECT_EQ(form->cursor().shape(), Qt::BitmapCursor);
  }
}

// Under the hourglass, no move changes the value or the wait cursor. Setting the default
// afterwards restores the I-beam on Text1, and the next move over a button gives the custom
// pointer again.
TEST_F(Form1Pointer, TheHourglassIsNeverReplacedByAMove) {
  form->SetMousePointer(PointerValue::kHourglass);
  for (QWidget* control :
       {static_cast<QWidget*>(form->PushButton1()), static_cast<QWidget*>(form),
        form->ListView1()->viewport(), form->ListView2()->viewport(),
        static_cast<QWidget*>(form->Frame1()), static_cast<QWidget*>(form->PushButton12()),
        static_cast<QWidget*>(form->PushButton2())}) {
    SCOPED_TRACE(control->objectName().toStdString());
    MoveTo(control, control == form ? QPoint(1060, 5) : QPoint());
    EXPECT_EQ(form->MousePointer(), PointerValue::kHourglass);
    EXPECT_EQ(form->cursor().shape(), Qt::WaitCursor);
  }
  // The hourglass shows over the text boxes too.
  EXPECT_EQ(form->Text1()->cursor().shape(), Qt::WaitCursor);
  EXPECT_EQ(form->Text4()->viewport()->cursor().shape(), Qt::WaitCursor);

  form->SetMousePointer(PointerValue::kDefault);
  EXPECT_EQ(form->Text1()->cursor().shape(), Qt::IBeamCursor);
  MoveTo(form->PushButton1());
  EXPECT_EQ(form->MousePointer(), PointerValue::kCustom);
}

// The move is built and sent straight to the viewport at local (5, 5), with its global position
// mapped from the viewport. It resets the custom pointer to the default but leaves the hourglass
// alone.
TEST_F(Form1Pointer, TheHiddenSummaryListResetsThePointer) {
  // The summary list is never on screen, so its move can only be sent to it.
  QWidget* viewport = form->ListView3()->viewport();
  auto move = [&] {
    QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  form->SetMousePointer(PointerValue::kCustom);
  move();
  EXPECT_EQ(form->MousePointer(), PointerValue::kDefault);
  form->SetMousePointer(PointerValue::kHourglass);
  move();
  EXPECT_EQ(form->MousePointer(), PointerValue::kHourglass);
}

// The arrow value reaches the text boxes too, not just the window.
TEST_F(Form1Pointer, ArrowValueShowsTheArrow) {
  form->SetMousePointer(PointerValue::kArrow);
  EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(form->Text1()->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace duplora
