// "Copy Summary To Clipboard" puts Text4's text on the clipboard.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/qt/form1_harness.h"
#include "window/form1_summary_text.h"
#include "window/path_list_view.h"

namespace duplora {
namespace {

using testing::Form1Harness;

TEST(Form1Clipboard, PutsTheSummaryTextOnTheClipboard) {
  Form1Harness h;
  Form1& form = h.Load();
  form.show();
  form.ListView1()->AppendMany({"/a/1.txt", "/a/2.txt", "/a/3.txt"});
  form.ListView2()->AppendMany({"/t/"});
  form.CorrelateListviewsWrapper();
  // Clearing the recorded calls first means only the clipboard calls from this click are counted.
  // The "before" text proves the summary replaces what was on the clipboard.
  h.ui.calls.clear();
  h.ui.clipboard = "before";

  QTest::mouseClick(form.PushButton15(), Qt::LeftButton);

  ASSERT_EQ(h.ui.calls.size(), 2u);
  EXPECT_EQ(h.ui.calls[0].kind, "ClipboardClear");
  EXPECT_EQ(h.ui.calls[1].kind, "ClipboardSetText");
  // One line per planned item, each ending in \r\n, the last one included.
  EXPECT_EQ(h.ui.clipboard,
            "/a/1.txt will be copied to /t/1.txt\r\n/a/2.txt will be copied to /t/2.txt\r\n"
            "/a/3.txt will be copied to /t/3.txt\r\n");
  EXPECT_EQ(form.ListView3()->Count(), 3);  // nothing else changes

  form.ListView2()->Clear();
  // With no destinations the summary is empty, so the clipboard is overwritten with an empty
  // string rather than left unchanged.
  form.CorrelateListviewsWrapper();
  QTest::mouseClick(form.PushButton15(), Qt::LeftButton);
  EXPECT_EQ(h.ui.clipboard, "");
}

}  // namespace
}  // namespace duplora
