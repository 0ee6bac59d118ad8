// "Start Copying" over a plan whose names hold line breaks, bytes that are not UTF-8,
// leading dashes and the summary's own joining text: each file arrives byte for byte
// where the plan put it, and nothing lands anywhere else.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/fault_tools.h"
#include "support/qt/form1_harness.h"
#include "support/temp_dir.h"
#include "window/path_list_view.h"

namespace duplora {
namespace {

using testing::ReadFile;
using testing::TempDir;

TEST(Form1BadNames, EveryNameArrivesWhereThePlanPutIt) {
  testing::Form1Harness h;
  Form1* form = &h.Load();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  TempDir tmp;
  const std::vector<std::string> names = {"x will be copied to y.txt", "x",   "line\nbreak",
                                          "\xff not UTF-8 \x80",       "-rf", "  blanks  ",
                                          std::string(255, 'n')};
  std::vector<std::string> sources;
  for (std::size_t i = 0; i < names.size(); ++i)
    sources.push_back(tmp.Write("src/" + names[i], "content " + std::to_string(i)));
  tmp.MakeDir("d");
  form->ListView1()->AppendMany(sources);
  form->ListView2()->AppendMany({tmp / "d"});
  form->Text1()->setText("1");
  form->CorrelateListviewsWrapper();
  const auto sources_before = testing::Snapshot(tmp / "src");

  {
    const testing::InEmptyWorkingFolder cwd;
    QTest::mouseClick(form->PushButton2(), Qt::LeftButton);
  }

  EXPECT_EQ(h.ui.MessageTexts(), std::vector<std::string>{"Done."});
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(ReadFile(tmp / "d/src/" + names[i]), "content " + std::to_string(i)) << i;
  EXPECT_EQ(testing::Names(tmp / "d/src").size(), names.size());
  EXPECT_EQ(testing::Snapshot(tmp / "src"), sources_before);
}

}  // namespace
}  // namespace duplora
