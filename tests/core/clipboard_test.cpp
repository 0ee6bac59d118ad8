/*
 * Checks that clearing and setting the scripted clipboard retry while it is busy, give up after
 * 1000 tries each and never show a message box.
 */
#include "core/clipboard.h"

#include <gtest/gtest.h>

#include "support/scripted_ui.h"

namespace duplora {
namespace {

TEST(Clipboard, TriesABusyClipboardUpTo1000Times) {
  // The failures carry over from one call to the next. With 1500, the clear spends 1000 and gives
  // up, and the set fails the other 500 and succeeds on its 501st try. With 2000, both run out and
  // "old" stays.
  struct Row {
    int failures;
    int clear_calls, set_calls;
    bool placed;
  } rows[] = {
      {0, 1, 1, true},           {5, 6, 1, true}, {999, 1000, 1, true},
      {1500, 1000, 501, true},  // the clear gives up; the text goes on at its 501st try
      {2000, 1000, 1000, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failures);
    testing::ScriptedUi ui;
    ui.clipboard = "old";
    ui.clipboard_failures = row.failures;
    Main::ClipboardClear(ui);
    EXPECT_EQ(Main::ClipboardSetText(ui, "new\r\n", 0), row.placed);
    EXPECT_EQ(ui.CallsOf("ClipboardClear").size(), static_cast<std::size_t>(row.clear_calls));
    EXPECT_EQ(ui.CallsOf("ClipboardSetText").size(), static_cast<std::size_t>(row.set_calls));
    EXPECT_EQ(ui.clipboard, row.placed ? "new\r\n" : "old");
    EXPECT_TRUE(ui.CallsOf("MsgBox").empty());
  }
}

}  // namespace
}  // namespace duplora
