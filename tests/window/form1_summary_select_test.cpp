// The summary text box is read and copied from: selection by mouse and by Shift with the
// movement keys, Ctrl+A, and Ctrl+C through the window's clipboard; typing changes nothing.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/qt/form1_harness.h"
#include "window/form1_summary_text.h"

namespace duplora {
namespace {

using testing::Form1Harness;

// The text is three lines that end in CRLF. No fourth line follows the last CRLF, so a selection
// to the end of the text stops after "gamma".
const std::string kSummary = "alpha one\r\nbeta two\r\ngamma\r\n";

class SummarySelection : public ::testing::Test {
 protected:
  // The window is shown and made active so that key and mouse events reach the box. The calls are
  // cleared so that the setup's own calls are not counted.
  void SetUp() override {
    form = &h.Load();
    ASSERT_TRUE(h.ShowActive());
    box = form->Text4();
    box->SetText(kSummary);
    box->setFocus(Qt::TabFocusReason);
    h.ui.calls.clear();
  }

  // What Ctrl+C put on the clipboard, or nothing when it made no clipboard call.
  std::optional<std::string> CopyWithKeys() {
    // Without a selection, Ctrl+C makes no call at all, not even a clipboard clear. With a
    // selection, it clears the clipboard first and then sets the text exactly once.
    h.ui.calls.clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    const auto sets = h.ui.CallsOf("ClipboardSetText");
    if (sets.empty()) {
      EXPECT_TRUE(h.ui.calls.empty());
      return std::nullopt;
    }
    EXPECT_EQ(sets.size(), 1u);
    EXPECT_EQ(h.ui.calls.front().kind, "ClipboardClear");
    return sets.back().text;
  }

  // The height of the middle of a line in view.
  int LineY(int line) const {
    const int height = box->fontMetrics().lineSpacing();
    return line * height + height / 2;
  }
  QWidget* View() const { return box->viewport(); }

  Form1Harness h;
  Form1* form = nullptr;
  SummaryTextBox* box = nullptr;
};

TEST_F(SummarySelection, ShiftWithTheMovementKeysSelectsAndCtrlCCopies) {
  using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  struct Row {
    const char* name;
    Keys keys;
    std::optional<std::string> copied;
  };
  const std::vector<Row> rows = {
      {"Shift+Right three times",
       {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}, {Qt::Key_Right, shift}},
       "alp"},
      {"Right twice, then Shift+Left",
       {{Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Left, shift}},
       "l"},
      {"Shift+End", {{Qt::Key_End, shift}}, "alpha one"},
      {"Shift+Down", {{Qt::Key_Down, shift}}, "alpha one\r\n"},
      {"Shift+Down twice, then Shift+End",
       {{Qt::Key_Down, shift}, {Qt::Key_Down, shift}, {Qt::Key_End, shift}},
       "alpha one\r\nbeta two\r\ngamma"},
      {"Down, then Shift+Left across the line end",
       {{Qt::Key_Down, none}, {Qt::Key_Left, shift}},
       "\r\n"},
      {"Down, End, then Shift+Up",
       {{Qt::Key_Down, none}, {Qt::Key_End, none}, {Qt::Key_Up, shift}},
       "e\r\nbeta two"},
      {"Ctrl+Shift+End", {{Qt::Key_End, ctrl | shift}}, "alpha one\r\nbeta two\r\ngamma"},
      {"Ctrl+A", {{Qt::Key_A, ctrl}}, "alpha one\r\nbeta two\r\ngamma"},
      {"a selection undone by a move without Shift",
       {{Qt::Key_End, shift}, {Qt::Key_Home, none}},
       std::nullopt},
      {"nothing selected", {}, std::nullopt},
      {"typing, Delete, Backspace and Return change nothing",
       {{Qt::Key_End, shift},
        {Qt::Key_X, none},
        {Qt::Key_Delete, none},
        {Qt::Key_Backspace, none},
        {Qt::Key_Return, none}},
       "alpha one"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    box->SetText(kSummary);
    // Each row relies on SetText leaving the caret at the start with nothing selected, as the
    // "nothing selected" row shows.
    for (const auto& [key, modifiers] : row.keys)
      QTest::keyClick(box, key, modifiers);
    EXPECT_EQ(CopyWithKeys(), row.copied);
    EXPECT_EQ(box->Text(), kSummary);  // read-only
    // Neither copying nor the ignored edit keys may raise a message box.
    EXPECT_EQ(h.ui.MessageTexts(), std::vector<std::string>{});
  }
}

TEST_F(SummarySelection, TheMouseSelectsByDraggingShiftClickAndDoubleClick) {
  // The last pixel column lies past the end of every line, so a click there puts the caret at that
  // line's end.
  const int far_right = View()->width() - 1;
  struct Row {
    const char* name;
    std::function<void()> act;
    std::string copied;
  };
  const std::vector<Row> rows = {
      {"a drag from the start of line 1 to the end of line 2",
       [&] {
         QTest::mousePress(View(), Qt::LeftButton, {}, QPoint(0, LineY(0)));
         QTest::mouseMove(View(), QPoint(far_right / 2, LineY(1)));
         QTest::mouseMove(View(), QPoint(far_right, LineY(1)));
         QTest::mouseRelease(View(), Qt::LeftButton, {}, QPoint(far_right, LineY(1)));
       },
       "alpha one\r\nbeta two"},
      {"a click at the end of line 1, then Shift+click at the start of line 3",
       [&] {
         // The click puts the caret after "alpha one", and the Shift+click puts it before "gamma".
         // The selection between them is the CRLF, "beta two" and the next CRLF.
         QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(far_right, LineY(0)));
         QTest::mouseClick(View(), Qt::LeftButton, Qt::ShiftModifier, QPoint(0, LineY(2)));
       },
       "\r\nbeta two\r\n"},
      {"a drag below the last line reaches the end of the text",
       [&] {
         QTest::mousePress(View(), Qt::LeftButton, {}, QPoint(0, LineY(1)));
         // The bottom row of the view lies below the three lines, so the selection runs to the end
         // of the text.
         QTest::mouseMove(View(), QPoint(0, View()->height() - 1));
         QTest::mouseRelease(View(), Qt::LeftButton, {}, QPoint(0, View()->height() - 1));
       },
       "beta two\r\ngamma"},
      {"a double-click takes the word between blanks",
       [&] { QTest::mouseDClick(View(), Qt::LeftButton, {}, QPoint(6, LineY(1))); }, "beta"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    box->SetText(kSummary);
    row.act();
    EXPECT_EQ(CopyWithKeys(), row.copied);
    EXPECT_EQ(box->Text(), kSummary);
  }
}

TEST_F(SummarySelection, ARebuildClearsTheSelection) {
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(box->HasSelection());
  // The rebuild replaces the text, so the Select All from before is gone and Ctrl+C makes no
  // clipboard call.
  form->CorrelateListviewsWrapper();  // both lists empty: an empty summary
  EXPECT_FALSE(box->HasSelection());
  EXPECT_EQ(CopyWithKeys(), std::nullopt);
}

TEST_F(SummarySelection, AHundredThousandLinesAreSelectedAndCopiedWhole) {
  constexpr int kLines = 100000;
  std::string text;
  std::string expected;
  for (int i = 0; i < kLines; ++i) {
    const std::string line =
        "/s/" + std::to_string(i) + ".txt will be copied to /d/" + std::to_string(i) + ".txt";
    text += line + "\r\n";
    // For i = 99999, i + 1 equals kLines, so the last line gets no CRLF, just as a selection to
    // the end leaves out the final CRLF.
    expected += i + 1 < kLines ? line + "\r\n" : line;
  }
  box->SetText(text);
  // Ctrl+Shift+End selects everything from the start, moves the caret to line index 99999 and
  // scrolls the view to the end.
  QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(box->Caret().line, kLines - 1);
  EXPECT_GT(box->FirstVisibleLine(), kLines - 100);  // scrolled to the end
  EXPECT_EQ(CopyWithKeys(), expected);
  QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(box->FirstVisibleLine(), 0);
  EXPECT_FALSE(box->HasSelection());
  EXPECT_EQ(box->Text(), text);
}

}  // namespace
}  // namespace duplora
