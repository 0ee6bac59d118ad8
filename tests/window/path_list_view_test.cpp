// The list primitives every list handler builds on: entries by 1-based index, native path
// bytes kept exactly, one insertion for a batch, selection and hit test.
#include "window/path_list_view.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace duplora {
namespace {

// Reads the entries one at a time through the 1-based Item, for comparing with Items.
std::vector<std::string> Texts(const PathListView& list) {
  std::vector<std::string> texts;
  for (int i = 1; i <= list.Count(); ++i)
    texts.push_back(list.Item(i));
  return texts;
}

TEST(PathListView, EntriesByOneBasedIndexInOrderWithDuplicates) {
  PathListView list;
  list.AddColumn(QStringLiteral(" Source File(s)"));
  list.Append("/a/1.txt");
  list.Append("/a/2.txt");
  // Duplicates are kept: /a/1.txt is entered twice.
  list.AppendMany({"/a/1.txt", "/b/3.txt"});
  EXPECT_EQ(Texts(list),
            (std::vector<std::string>{"/a/1.txt", "/a/2.txt", "/a/1.txt", "/b/3.txt"}));
  EXPECT_EQ(list.Items(), Texts(list));

  // Removing entry 2 moves each later entry up by one.
  list.Remove(2);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"/a/1.txt", "/a/1.txt", "/b/3.txt"}));
  list.Remove(0);  // out of range on both sides: nothing happens
  // With three entries, 4 is one past the end.
  list.Remove(4);
  EXPECT_EQ(list.Count(), 3);
  list.SetItem(3, "/c/4.txt");
  EXPECT_EQ(list.Item(3), "/c/4.txt");
  // Index 3 is model row 2, and the view shows the new text.
  EXPECT_EQ(list.Model().index(2, 0).data().toString(), QStringLiteral("/c/4.txt"));

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Remove(1);  // on an empty list
  EXPECT_EQ(list.Count(), 0);
}

// Entries keep exactly the bytes they were given, even bytes that are not valid UTF-8. Only what
// the list displays is converted.
TEST(PathListView, PathBytesThatAreNotUtf8ComeBackUnchanged) {
  PathListView list;
  list.AddColumn(QStringLiteral("x"));
  const std::string latin1 = "/data/caf\xe9 \x80.txt";
  list.Append(latin1);
  list.AppendMany({"/data/\xff\xfe", "/daten/über.txt"});
  EXPECT_EQ(list.Item(1), latin1);
  EXPECT_EQ(list.Item(2), "/data/\xff\xfe");
  // The list shows what it can of such a name; the entry itself keeps the bytes.
  EXPECT_TRUE(list.Model().index(0, 0).data().toString().startsWith(QStringLiteral("/data/caf")));
  // A name that is valid UTF-8 displays unchanged.
  EXPECT_EQ(list.Model().index(2, 0).data().toString(), QStringLiteral("/daten/über.txt"));
}

TEST(PathListView, ABatchIsOneInsertion) {
  PathListView list;
  list.AddColumn(QStringLiteral("x"));
  list.Append("/first");
  // The spy is attached after the first Append, so it counts only the batch calls.
  QSignalSpy inserted(&list.Model(), &QAbstractItemModel::rowsInserted);
  std::vector<std::string> batch;
  for (int i = 0; i < 5000; ++i)
    batch.push_back("/f/" + std::to_string(i));
  list.AppendMany(batch);
  list.AppendMany({});
  ASSERT_EQ(inserted.count(), 1);
  // Rows 1 to 5000 inclusive, in the signal's 0-based rows, with row 0 holding /first. The empty
  // batch adds no signal.
  EXPECT_EQ(inserted[0][1].toInt(), 1);
  EXPECT_EQ(inserted[0][2].toInt(), 5000);
  EXPECT_EQ(list.Count(), 5001);
  EXPECT_EQ(list.Item(5001), "/f/4999");
}

TEST(PathListView, OneColumnOnlyOnceAddedWithItsWidth) {
  PathListView list;
  list.Append("/a");
  // Without a column the model has no columns, yet the entry is stored and shows once a column is
  // added.
  EXPECT_EQ(list.ColumnCount(), 0);
  EXPECT_EQ(list.Model().columnCount(), 0);
  list.AddColumn(QStringLiteral(" Destination Folder(s):"));
  list.SetColumnWidthTwips(6800);
  EXPECT_EQ(list.ColumnCount(), 1);
  EXPECT_EQ(list.Model().headerData(0, Qt::Horizontal).toString(),
            QStringLiteral(" Destination Folder(s):"));
  // 6800 twips comes out as 453 pixels in this list.
  EXPECT_EQ(list.columnWidth(0), 453);
  EXPECT_EQ(list.Model().index(0, 0).data().toString(), QStringLiteral("/a"));
}

class PathListViewShown : public ::testing::Test {
 protected:
  void SetUp() override {
    list.AddColumn(QStringLiteral("x"));
    list.SetColumnWidthTwips(6800);
    // 200 entries in a view 97 pixels high, so most rows are off screen and EnsureVisible has to
    // scroll.
    list.resize(520, 97);
    for (int i = 1; i <= 200; ++i)
      list.Append("/entry/" + std::to_string(i));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  }
  // Entry numbers are 1-based, so entry n is model row n - 1.
  QPoint CentreOf(int index) { return list.visualRect(list.Model().index(index - 1, 0)).center(); }
  PathListView list;
};

TEST_F(PathListViewShown, SelectionFollowsClicksAndCalls) {
  // 0 means no entry is selected.
  EXPECT_EQ(list.SelectedIndex(), 0);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CentreOf(3));
  EXPECT_EQ(list.SelectedIndex(), 3);
  list.Select(2);
  EXPECT_EQ(list.SelectedIndex(), 2);
  list.Select(0);
  EXPECT_EQ(list.SelectedIndex(), 0);
  list.Select(2);
  list.Remove(2);
  // Removing the selected entry clears the selection; it does not move to a neighbour.
  EXPECT_EQ(list.SelectedIndex(), 0);  // the selected entry is gone
}

TEST_F(PathListViewShown, HitTestAndEnsureVisible) {
  EXPECT_EQ(list.HitTest(CentreOf(1)), 1);
  EXPECT_EQ(list.HitTest(CentreOf(2)), 2);
  // x 500 is past the 453-pixel column but inside the 520-pixel view, so no entry is hit.
  EXPECT_EQ(list.HitTest(QPoint(500, CentreOf(1).y())), 0);  // right of the column

  list.EnsureVisible(150);
  EXPECT_TRUE(list.viewport()->rect().contains(CentreOf(150)));
  EXPECT_EQ(list.HitTest(CentreOf(150)), 150);
  list.EnsureVisible(1);
  EXPECT_TRUE(list.viewport()->rect().contains(CentreOf(1)));

  // Every row has the same height.
  EXPECT_EQ(list.rowHeight(0), list.rowHeight(199));
  EXPECT_GT(list.rowHeight(0), list.fontMetrics().height());

  list.Clear();
  EXPECT_EQ(list.HitTest(QPoint(5, 5)), 0);
}

TEST_F(PathListViewShown, ManyEntriesGoInOneChangeAndEverythingElseFollowsItsEntry) {
  std::vector<std::string> expected = list.Items();
  // The expected list is erased from the back, so each earlier number still names the entry it
  // started as. 201 is skipped, leaving eight removals.
  const std::vector<int> gone = {1, 3, 4, 5, 9, 150, 199, 200, 201};  // 201 is beyond the end
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
    if (*it <= static_cast<int>(expected.size()))
      expected.erase(expected.begin() + (*it - 1));
  }
  // Entries 1, 3, 4, 5 and 9 go before entry 10, so it ends as entry 5.
  list.Select(10);
  // The five removals before entry 100 move it to row 94. Entry 150 is removed, so its persistent
  // index becomes invalid.
  const QPersistentModelIndex kept = list.Model().index(99, 0);  // entry 100
  const QPersistentModelIndex removed = list.Model().index(149, 0);
  QSignalSpy removals(&list.Model(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy layouts(&list.Model(), &QAbstractItemModel::layoutChanged);

  list.RemoveMany(gone);

  EXPECT_EQ(list.Items(), expected);
  EXPECT_EQ(list.Model().rowCount(), 192);
  // One layoutChanged and no rowsRemoved: the whole batch is a single change. 200 - 8 leaves 192
  // rows.
  EXPECT_EQ(removals.count(), 0);
  EXPECT_EQ(layouts.count(), 1);
  EXPECT_EQ(list.SelectedIndex(), 5);  // "/entry/10" moved up by the five before it
  EXPECT_EQ(list.Item(5), "/entry/10");
  EXPECT_EQ(kept.row(), 94);
  EXPECT_FALSE(removed.isValid());
  EXPECT_EQ(list.columnWidth(0), 453);
  list.EnsureVisible(192);
  EXPECT_EQ(list.HitTest(CentreOf(192)), 192);

  // The selected entry going leaves nothing selected; one entry alone, or none, works too.
  list.RemoveMany({4, 5, 6});
  // Entry 5 (/entry/10) was selected and is among those removed. Entries 4 to 6 were /entry/8,
  // /entry/10 and /entry/11.
  EXPECT_EQ(list.SelectedIndex(), 0);
  list.RemoveMany({1});
  // After removing entry 1, /entry/2, the list starts at /entry/6. An empty batch and numbers out
  // of range on both sides change nothing, which leaves 188.
  EXPECT_EQ(list.Item(1), "/entry/6");
  list.RemoveMany({});
  list.RemoveMany({0, 500});
  EXPECT_EQ(list.Count(), 188);
}

}  // namespace
}  // namespace duplora
