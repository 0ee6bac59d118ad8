/*
 * Checks that ErrorTrap runs numbered steps, turns an error thrown in one into a single message
 * box naming the form, routine and step number, and then goes on with the later steps. It also
 * checks how a product name is cut to a title.
 */
#include "core/error_trap.h"

#include <gtest/gtest.h>

#include "core/app_title.h"
#include "core/errors.h"
#include "core/messages.h"
#include "support/scripted_ui.h"

namespace duplora {
namespace {

using duplora::testing::ScriptedUi;

TEST(ErrorTrap, ReportsTheFailedStepAndGoesOn) {
  ScriptedUi ui;
  ErrorTrap trap(ui, "Form1", "PushButton2_Click");
  std::vector<int> ran;
  trap.Step(100, [&] { ran.push_back(100); });
  // Step answers false for the step that threw; the steps before and after it still run, as ran
  // shows.
  const bool ok = trap.Step(102, [&] {
    ran.push_back(102);
    throw AppError(ErrorNumber::kTypeMismatch, "Type mismatch");
  });
  trap.Step(104, [&] { ran.push_back(104); });

  EXPECT_FALSE(ok);
  EXPECT_EQ(ran, (std::vector<int>{100, 102, 104}));
  ASSERT_EQ(ui.calls.size(), 1u);
  EXPECT_EQ(ui.calls[0].kind, "MsgBox");
  EXPECT_EQ(ui.calls[0].title, "Application Error");
  // Style 48 and the whole text are compared exactly, including \r\n after the description and
  // \r\r before the support address.
  EXPECT_EQ(ui.calls[0].style, 48);
  EXPECT_EQ(ui.calls[0].text,
            std::string("Type mismatch\r\nin Tessaro2021/08/31.Form1.PushButton2_Click at line "
                        "102\r\rPlease email screenshot of this message to ") +
                Text::kSupportEmail);
}

TEST(ErrorTrap, NestedStepReportsItsOwnNumber) {
  ScriptedUi ui;
  ErrorTrap trap(ui, "Copy", "CorrelateListviews");
  // The inner step catches its own error and reports 106, so the outer step sees nothing thrown
  // and only one message appears.
  trap.Step(104, [&] { trap.Step(106, [] { throw SystemError(EACCES); }); });
  ASSERT_EQ(ui.calls.size(), 1u);
  EXPECT_NE(
      ui.calls[0].text.find(
          "Permission denied\r\nin Tessaro2021/08/31.Copy.CorrelateListviews at line 106\r\r"),
      std::string::npos);
}

// When the only word left is longer than forty characters, it stays whole, because there is no
// space left to cut at.
TEST(ApplicationTitle, CutsAtWordsToFortyCharacters) {
  struct Case {
    std::string name, title;
  };
  const std::vector<Case> cases = {
      {"Duplora", "Duplora"},  // nothing to cut at: the whole name stays
      {"Duplora Copier", "Duplora"},
      {"Copy Many Files To Many Folders At Once Tool", "Copy Many Files To Many Folders At Once"},
      // 49 characters made of words: the last word always goes, then more until <= 40.
      {"Duplora Copy Files Into Many Folders Quickly Tool", "Duplora Copy Files Into Many Folders"},
      {"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa Bbbb",
       "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string title = TitleFromProductName(c.name);
    EXPECT_EQ(title, c.title);
  }
  // The title must be a prefix of the name that ends just before a space, so the cut always falls
  // at a word boundary.
  const std::string long_name = "Duplora Copy Files Into Many Folders Quickly Tool";
  ASSERT_EQ(long_name.size(), 49u);
  const std::string title = TitleFromProductName(long_name);
  EXPECT_LE(title.size(), 40u);
  EXPECT_EQ(long_name.compare(0, title.size(), title), 0);
  EXPECT_EQ(long_name[title.size()], ' ');
}

}  // namespace
}  // namespace duplora
