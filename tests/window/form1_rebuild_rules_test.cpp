// Which actions rebuild the copy plan (once, after their last change of a list) and which
// leave it as it stood: one row per action.
#include <QCheckBox>
#include <QLineEdit>
#include <functional>

#include "window/form1_summary_text.h"
#include "window/list_window.h"

namespace duplora {
namespace {

using namespace std::string_literals;
using testing::ListWindow;

using RebuildRules = ListWindow;

// For each action, the lists are reset, a summary is built, and /d2/ is added without a rebuild,
// so the summary is stale. The action then runs while resets of the summary model are counted.
// Rebuilt rows must reset exactly once and match a fresh rebuild. The other rows must leave the
// stale summary in place.
TEST_F(RebuildRules, EveryActionRebuildsTheSummaryOrLeavesItAsItStood) {
  const std::string file = files.Write("src/c.txt", "x");
  const std::string list_file = files.Write("list.txt", "/s/listed.txt\n");
  const std::string folders_file = files.Write("folders.txt", "/d3/\n");
  files.MakeDir("tree/sub");
  const std::string tree = files / "tree";
  files.Write("tree/sub/e.txt", "x");
  // Each click is wrapped as a stored callable so that it can sit in a row and run later.
  const auto click = [this](int button) { return [this, button] { Click(button); }; };
  // One scripted answer for the open dialog: a path, an empty string for a cancel, or nullopt for
  // the too-many-files case.
  const auto answer_open = [this](std::optional<std::string> answer) {
    h.ui.open_answers = {std::move(answer)};
  };
  const auto drop = [this](const std::string& path) {
    return [this, path] { EXPECT_TRUE(DropPaths({path})); };
  };
  // A press on row 1, a move to row 2 and a release there reorder the source list. The
  // press-and-release helper below stays on row 1 and reorders nothing.
  const auto drag_first_down = [&] {
    PathListView& list = *form->ListView1();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, CentreOf(list, 1));
    QTest::mouseMove(list.viewport(), CentreOf(list, 2));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, CentreOf(list, 2));
  };
  const auto press_and_release_first = [&] {
    PathListView& list = *form->ListView1();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, CentreOf(list, 1));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, CentreOf(list, 1));
  };
  const auto hourglass = [this] { form->SetMousePointer(PointerValue::kHourglass); };

  struct Row {
    const char* action;
    std::function<void()> prepare;  // scripted answers and the like
    std::function<void()> act;
    bool rebuilt;
  };
  // Rows with no prepare leave the scripted answers empty, which the labels treat as a cancel.
  // Cancelling the folder and load actions still rebuilds, while cancelling Add File(s) or either
  // Remove action does not. Under the hourglass, only the destination double-click still rebuilds.
  const std::vector<Row> rows = {
      {"Check1 click", {}, [&] { form->Check1()->click(); }, true},
      {"Text1 change", {}, [&] { form->Text1()->setText(QStringLiteral("1")); }, true},
      {"Add File(s)", [&] { answer_open(file); }, click(1), true},
      {"Add File(s), cancelled", [&] { answer_open(""s); }, click(1), false},
      {"Add File(s), too many files", [&] { answer_open(std::nullopt); }, click(1), false},
      {"Add All Files In Folder",
       [&] {
         h.ui.input_answers = {"*"};
         h.ui.folder_answers = {tree};
       },
       click(4), true},
      {"Add All Files In Folder, extension cancelled", {}, click(4), true},
      {"Add All Files In Folder, folder cancelled", [&] { h.ui.input_answers = {"*"}; }, click(4),
       true},
      {"Load List Of Files From Text File", [&] { answer_open(list_file); }, click(8), true},
      {"Load List Of Files From Text File, cancelled", {}, click(8), true},
      {"Add Folder(s) of the destination list", [&] { h.ui.folder_answers = {"/d9"}; }, click(3),
       true},
      {"Add Folder(s) of the destination list, cancelled", {}, click(3), true},
      {"Add Folder(s) of the source list", [&] { h.ui.folder_answers = {tree}; }, click(9), true},
      {"Add Folder(s) of the source list, cancelled", {}, click(9), true},
      {"Add All Subfolders In Folder", [&] { h.ui.folder_answers = {tree}; }, click(5), true},
      {"Add All Subfolders In Folder, cancelled", {}, click(5), true},
      {"Load", [&] { answer_open(folders_file); }, click(10), true},
      {"Load, cancelled", {}, click(10), true},
      {"Clear List of the destination list", {}, click(7), true},
      {"Load Sample/Example Files", {}, click(14), true},
      {"double-click on the destination list",
       {},
       [&] { DoubleClick(*form->ListView2(), 1); },
       true},
      {"double-click on the destination list under the hourglass",
       [&] { form->SetMousePointer(PointerValue::kHourglass); },
       [&] { DoubleClick(*form->ListView2(), 1); }, true},
      {"Delete key on the destination list",
       [&] {
         form->ListView2()->setFocus();
         form->ListView2()->Select(1);
       },
       [&] { QTest::keyClick(form->ListView2(), Qt::Key_Delete); }, true},
      {"Delete key on the destination list under the hourglass",
       [&] {
         form->ListView2()->setFocus();
         form->ListView2()->Select(1);
         hourglass();
       },
       [&] { QTest::keyClick(form->ListView2(), Qt::Key_Delete); }, false},
      {"double-click on the source list", {}, [&] { DoubleClick(*form->ListView1(), 1); }, true},
      {"double-click on the source list under the hourglass", hourglass,
       [&] { DoubleClick(*form->ListView1(), 1); }, false},
      {"Clear List of the source list", {}, click(6), true},
      {"Clear List of the source list under the hourglass", hourglass, click(6), false},
      {"Remove Filenames Containing X", [&] { h.ui.input_answers = {"a.txt"}; }, click(17), true},
      {"Remove Filenames Containing X, nothing to remove", [&] { h.ui.input_answers = {"zz"}; },
       click(17), true},
      {"Remove Filenames Containing X, cancelled", {}, click(17), false},
      {"Remove Filenames Not Contain.X", [&] { h.ui.input_answers = {"a.txt"}; }, click(11), true},
      {"Remove Filenames Not Contain.X, cancelled", {}, click(11), false},
      {"reordering by dragging", {}, drag_first_down, true},
      {"a press and release that reorders nothing", {}, press_and_release_first, false},
      {"a drop of a file on the source list", {}, drop(file), true},
      {"a drop of a folder on the source list", {}, drop(tree), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.action);
    // A summary of the lists as they were, then a destination added behind its back, so
    // that a rebuild shows.
    form->SetMousePointer(PointerValue::kDefault);
    form->ListView1()->Clear();
    form->ListView1()->AppendMany({"/s/a.txt", "/s/b.txt"});
    form->ListView2()->Clear();
    form->ListView2()->Append("/d1/");
    // The summary is built from a.txt, b.txt and /d1/ only. The /d2/ added next is what a rebuild
    // would bring in.
    form->CorrelateListviewsWrapper();
    form->ListView2()->Append("/d2/");
    const std::vector<std::string> stale_items = form->ListView3()->Items();
    const std::string stale_text = form->Text4()->Text();
    // The call log is cleared, so each row starts with no recorded dialogs.
    h.ui.calls.clear();
    if (row.prepare)
      row.prepare();
    int rebuilds = 0;  // every rebuild empties the summary list once
    const QMetaObject::Connection counter = QObject::connect(
        &form->ListView3()->Model(), &QAbstractItemModel::modelReset, [&rebuilds] { ++rebuilds; });

    row.act();

    // The counter is disconnected before the reference rebuild below, so that rebuild is not
    // counted against the action.
    QObject::disconnect(counter);
    EXPECT_EQ(rebuilds, row.rebuilt ? 1 : 0);

    const std::vector<std::string> items = form->ListView3()->Items();
    const std::string text = form->Text4()->Text();
    // A fresh rebuild from the current lists serves as the reference for both outcomes.
    form->CorrelateListviewsWrapper();
    if (row.rebuilt) {
      // A rebuilt summary must differ from the stale one and match the reference, both in its list
      // items and in its text.
      EXPECT_NE(items, stale_items);
      EXPECT_EQ(items, form->ListView3()->Items());
      EXPECT_EQ(text, form->Text4()->Text());
    } else {
      EXPECT_NE(form->ListView3()->Items(), stale_items);  // the lists did change
      EXPECT_EQ(items, stale_items);
      EXPECT_EQ(text, stale_text);
    }
  }
}

}  // namespace
}  // namespace duplora
