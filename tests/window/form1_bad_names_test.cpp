// "Start Copying" over a plan whose names hold line breaks, bytes that are not UTF-8,
// leading dashes and the summary's own joining text: each file arrives byte for byte
// where the plan put it, and nothing lands anywhere else.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "fs/path_helpers.h"
#include "support/fault_tools.h"
#include "support/qt/form1_harness.h"
#include "support/temp_dir.h"
#include "window/form1_summary_text.h"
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

// Names that hold the plan's own separator text or the joining text: the summary shows
// them with their own bytes, and the run writes into the folders the user chose and
// nowhere else.
TEST(Form1BadNames, NamesHoldingThePlansSeparatorKeepTheirBytes) {
  testing::Form1Harness h;
  Form1* form = &h.Load();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  TempDir tmp;
  const std::string token = "|agksdfjmySEPERATZZZ|";
  const std::string j = " will be copied to ";
  const std::vector<std::string> names = {"a" + token + "b.txt", "x" + j + "y.txt",
                                          "p" + token + "q" + j + "r"};
  std::vector<std::string> sources;
  for (std::size_t i = 0; i < names.size(); ++i)
    sources.push_back(tmp.Write("src/" + names[i], "content " + std::to_string(i)));
  const std::vector<std::string> folders = {"tok" + token + "dir", "d" + j + "e"};
  for (const auto& folder : folders)
    tmp.MakeDir(folder);
  form->ListView1()->AppendMany(sources);
  form->ListView2()->AppendMany({tmp / folders[0], tmp / folders[1]});
  form->Text1()->setText("1");
  form->CorrelateListviewsWrapper();

  std::vector<std::string> expected_items;
  std::string expected_text;
  for (const auto& source : sources) {
    for (const auto& folder : folders) {
      const std::string planned = tmp / folder + "/src/" + Main::GetFileName(source);
      expected_items.push_back(source + j + planned);
      expected_text += expected_items.back() + "\r\n";
    }
  }
  EXPECT_EQ(form->ListView3()->Items(), expected_items);
  EXPECT_EQ(form->Text4()->Text(), expected_text);
  const auto before = testing::Snapshot(tmp.path());

  {
    const testing::InEmptyWorkingFolder cwd;
    QTest::mouseClick(form->PushButton2(), Qt::LeftButton);
  }

  EXPECT_EQ(h.ui.MessageTexts(), std::vector<std::string>{"Done."});
  auto after = testing::Snapshot(tmp.path());
  for (const auto& folder : folders) {
    EXPECT_EQ(after[folder + "/src"].type, 'd') << folder;
    after.erase(folder + "/src");
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string copied = folder + "/src/" + names[i];
      EXPECT_EQ(ReadFile(tmp / copied), "content " + std::to_string(i)) << copied;
      EXPECT_EQ(after.erase(copied), 1u) << copied;
    }
  }
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace duplora
