// "Start Copying" while the window's events rebuild the summary: each item is copied as the
// summary that holds it when its copy starts planned it, never as one summary's text taken
// apart where another summary's item ended its source.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>

#include "core/messages.h"
#include "support/fault_tools.h"
#include "window/form1_copy_window.h"

namespace duplora {
namespace {

using testing::ReadFile;
using testing::Snapshot;

class Form1CopyRebuild : public testing::CopyWindow {};

TEST_F(Form1CopyRebuild, AnItemIsTakenApartByTheSummaryItIsReadFrom) {
  struct Case {
    std::string name;
    // Rebuilds the summary through a window action, given the row's folder.
    std::function<void(const std::string& root)> rebuild;
    std::map<std::string, std::string> copied;  // below the row's folder: bytes
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases = {
      {"destination Clear List",
       [&](const std::string&) { QTest::mouseClick(form->PushButton7(), Qt::LeftButton); },
       {{"d1/p0.txt", "p0"}},
       {"Done."}},
      {"Add Folder(s) of the destinations",
       [&](const std::string& root) {
         h.ui.folder_answers.push_back(root + "/d2");
         QTest::mouseClick(form->PushButton3(), Qt::LeftButton);
       },
       {{"d1/p0.txt", "p0"}, {"d2/p0.txt", "p0"}},
       {"Done."}},
      {"Load of the destinations",
       [&](const std::string& root) {
         h.ui.open_answers.push_back(root + "/lists/destinations.txt");
         QTest::mouseClick(form->PushButton10(), Qt::LeftButton);
       },
       {{"d1/p0.txt", "p0"}, {"d2/p0.txt", "p0"}},
       {Text::kLoadDestinationsInfo, "Done."}},
  };
  for (std::size_t row = 0; row < cases.size(); ++row) {
    const Case& c = cases[row];
    SCOPED_TRACE(c.name);
    const std::string root = tmp.MakeDir("row" + std::to_string(row));
    const std::string p0 = tmp.Write("row" + std::to_string(row) + "/s/p0.txt", "p0");
    // The source's name holds the joining text and, after it, the path of a victim file,
    // so that a split at its first joining text names s/a as source and the victim as
    // destination.
    const std::string weird = root + "/s/a will be copied to " + root + "/victim/v.txt";
    tmp.Write(weird.substr(tmp.path().size() + 1), "weird");
    tmp.Write("row" + std::to_string(row) + "/s/a", "a");
    tmp.Write("row" + std::to_string(row) + "/victim/v.txt", "victim");
    tmp.Write("row" + std::to_string(row) + "/lists/destinations.txt", root + "/d2\n");
    tmp.MakeDir("row" + std::to_string(row) + "/d1");
    tmp.MakeDir("row" + std::to_string(row) + "/d2");
    form->ListView1()->Clear();
    form->ListView2()->Clear();
    Plan({p0, weird}, {root + "/d1"});
    ASSERT_EQ(form->ListView3()->Item(2), weird + " will be copied to " + root + "/d1/v.txt");
    const auto before = Snapshot(root);
    h.ui.calls.clear();

    // The rebuild comes in the event pass of item 2, after its caption was painted.
    bool rebuilt = false;
    h.ui.on_do_events = [&] {
      if (rebuilt || form->ProgressBar1()->format() != QStringLiteral("Processing: v.txt"))
        return;
      rebuilt = true;
      c.rebuild(root);
    };
    Start();
    h.ui.on_do_events = nullptr;

    EXPECT_TRUE(rebuilt);
    EXPECT_EQ(h.ui.MessageTexts(), c.boxes);
    auto after = Snapshot(root);
    for (const auto& [path, bytes] : c.copied) {
      EXPECT_EQ(ReadFile(root + "/" + path), bytes) << path;
      EXPECT_EQ(after.erase(path), 1u) << path;
    }
    // The victim and every other file around are as they were.
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace duplora
