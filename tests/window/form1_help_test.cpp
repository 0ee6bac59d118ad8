// The two "Help" buttons show their fixed texts, exactly.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "core/app_title.h"
#include "support/qt/form1_harness.h"

namespace duplora {
namespace {

using testing::Form1Harness;

// Each row loads a fresh harness, so exactly one call is recorded per button. The texts are
// compared byte for byte, including the lone CR and the CR followed by CRLF in the levels help, so
// any change to a separator fails the test.
TEST(Form1Help, BothButtonsShowTheirExactTextInAPlainBox) {
  const std::string cr = "\r", crlf = "\r\n";
  const std::string levels_help =
      "This is an advanced feature. You can just leave this as 0 unless you are unhappy with the "
      "copying results of this software and want more control." +
      cr + cr + "Let's say, for example, there is a Source File entry in the first list called" +
      crlf + crlf + "C:\\test\\text\\testing\\1.txt" + crlf + crlf +
      "and there is a Destination Folder entry in the second list called" + cr + crlf + "D:\\temp" +
      crlf + crlf + "If this textbox = 0 then D:\\temp\\1.txt is used." + crlf +
      "If this textbox = 1 then D:\\temp\\testing\\1.txt is used." + crlf +
      "If this textbox = 2 then D:\\temp\\text\\testing\\1.txt is used." + crlf +
      "If this textbox >= 3 then D:\\temp\\test\\text\\testing\\1.txt is used.";
  const std::string contact =
      "Questions? Please contact Team Quillmark at https://duplora.example.com/contact";

  struct Row {
    int button;
    std::string text;
  } rows[] = {{12, levels_help}, {13, contact}};
  for (const Row& row : rows) {
    SCOPED_TRACE("PushButton" + std::to_string(row.button));
    Form1Harness h;
    Form1& form = h.Load();
    QTest::mouseClick(form.PushButton(row.button), Qt::LeftButton);
    ASSERT_EQ(h.ui.calls.size(), 1u);
    EXPECT_EQ(h.ui.calls[0].kind, "MsgBox");
    EXPECT_EQ(h.ui.calls[0].text, row.text);
    EXPECT_EQ(h.ui.calls[0].style, 0);
    EXPECT_EQ(h.ui.calls[0].title, ApplicationTitle());
  }
}

}  // namespace
}  // namespace duplora
