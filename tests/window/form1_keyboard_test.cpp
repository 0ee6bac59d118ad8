// The window by keyboard: where the focus starts, the Tab order, and what Enter presses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "support/qt/form1_harness.h"
#include "window/form1_summary_text.h"
#include "window/path_list_view.h"

namespace duplora {
namespace {

using testing::Form1Harness;

class Form1Keyboard : public ::testing::Test {
 protected:
  // ShowActive makes the window active so that focus and key clicks reach its widgets. Calls made
  // while loading are cleared.
  void SetUp() override {
    form = &h.Load();
    ASSERT_TRUE(h.ShowActive());
    h.ui.calls.clear();
  }

  static QWidget* Focused() { return QApplication::focusWidget(); }

  Form1Harness h;
  Form1* form = nullptr;
};

// Tab goes through all 21 stops and returns to PushButton1. Shift+Tab then starts from rbegin()+1,
// because focus already sits on the last entry. It walks back from ListView1 to PushButton4.
TEST_F(Form1Keyboard, FocusStartsOnAddFilesAndTabReadsLeftColumnThenRight) {
  ASSERT_EQ(Focused(), form->PushButton1());
  const std::vector<QWidget*> after_add_files = {
      form->PushButton4(),  form->PushButton9(),  form->PushButton14(), form->PushButton8(),
      form->PushButton6(),  form->PushButton17(), form->PushButton11(), form->ListView2(),
      form->PushButton3(),  form->PushButton5(),  form->PushButton10(), form->PushButton7(),
      form->Text1(),        form->PushButton12(), form->Check1(),       form->Text4(),
      form->PushButton15(), form->PushButton2(),  form->PushButton13(), form->ListView1(),
      form->PushButton1(),
  };
  for (QWidget* expected : after_add_files) {
    QTest::keyClick(Focused(), Qt::Key_Tab);
    ASSERT_EQ(Focused(), expected) << "after Tab: " << Focused()->objectName().toStdString();
  }
  for (auto back = after_add_files.rbegin() + 1; back != after_add_files.rend(); ++back) {
    QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(Focused(), *back) << "after Shift+Tab: " << Focused()->objectName().toStdString();
  }
}

// Only visible, enabled widgets that accept Tab focus are counted. Each must lie wholly inside the
// window, and the summary list ListView3 takes no focus at all.
TEST_F(Form1Keyboard, NothingOutsideTheWindowTakesTheFocus) {
  EXPECT_EQ(form->ListView3()->focusPolicy(), Qt::NoFocus);
  int tab_stops = 0;
  for (QWidget* control : form->findChildren<QWidget*>()) {
    if ((control->focusPolicy() & Qt::TabFocus) == 0 || !control->isVisibleTo(form) ||
        !control->isEnabled())
      continue;
    ++tab_stops;
    const QRect on_window(control->mapTo(form, QPoint(0, 0)), control->size());
    EXPECT_TRUE(form->rect().contains(on_window)) << control->objectName().toStdString();
  }
  // The 21 counted stops match the length of the Tab cycle checked above.
  EXPECT_EQ(tab_stops, 21);  // sixteen buttons, two lists, two text boxes, the check box
}

// Return and keypad Enter press only a focused button: Add File(s) opens one dialog and the Help
// buttons show their texts. In text boxes, lists and the check box they do nothing, and the check
// box keeps its state. The total call count shows that nothing else was shown.
TEST_F(Form1Keyboard, EnterPressesTheFocusedButtonAndNothingElse) {
  const std::string contact = std::string(Text::kContactPrefix) + Text::kContactPage;
  struct Row {
    const char* name;
    QWidget* focus;
    Qt::Key key;
    std::vector<std::string> boxes;  // the message boxes shown
    int open_dialogs;
  };
  const std::vector<Row> rows = {
      {"Return on Add File(s)", form->PushButton1(), Qt::Key_Return, {}, 1},
      {"Return on the levels Help", form->PushButton12(), Qt::Key_Return, {Text::kLevelsHelp}, 0},
      {"keypad Enter on Help", form->PushButton13(), Qt::Key_Enter, {contact}, 0},
      {"Return in the levels box", form->Text1(), Qt::Key_Return, {}, 0},
      {"Return on the check box", form->Check1(), Qt::Key_Return, {}, 0},
      {"Return in the source list", form->ListView1(), Qt::Key_Return, {}, 0},
      {"Return in the destination list", form->ListView2(), Qt::Key_Return, {}, 0},
      {"Return in the summary text", form->Text4(), Qt::Key_Return, {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.ui.calls.clear();
    row.focus->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(Focused(), row.focus);
    const bool checked = form->Check1()->isChecked();

    QTest::keyClick(row.focus, row.key);

    EXPECT_EQ(h.ui.MessageTexts(), row.boxes);
    EXPECT_EQ(h.ui.CallsOf("ShowOpen").size(), static_cast<std::size_t>(row.open_dialogs));
    // The total must equal boxes plus dialogs, so no other kind of call, such as a picker or input
    // box, slipped in.
    EXPECT_EQ(h.ui.calls.size(), row.boxes.size() + static_cast<std::size_t>(row.open_dialogs));
    EXPECT_EQ(form->Check1()->isChecked(), checked);
  }
}

}  // namespace
}  // namespace duplora
