// Reordering the source list by dragging with real mouse events: texts change places along
// the pointer's path, equal texts never do, and the list scrolls by the pointer's screen row.
#include <QFile>
#include <QScrollBar>

#include "window/list_window.h"

namespace duplora {
namespace {

using testing::ListWindow;
using testing::Paths;

class SourceDrag : public ListWindow {
 protected:
  PathListView& List() { return *form->ListView1(); }
  QWidget* Viewport() { return List().viewport(); }
  QPoint At(int index) { return CentreOf(List(), index); }
  // A point of the list below its last entry.
  QPoint BelowTheEntries() { return QPoint(20, Viewport()->height() - 2); }

  void Press(QPoint at) { QTest::mousePress(Viewport(), Qt::LeftButton, {}, at); }
  void Move(QPoint at) { QTest::mouseMove(Viewport(), at); }
  void Release(QPoint at) { QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, at); }
};

TEST_F(SourceDrag, TheDraggedPathMovesOnePlacePerEntryCrossed) {
  List().AppendMany({"/1", "/2", "/3"});
  Press(At(1));
  EXPECT_TRUE(form->DragInProgress());
  EXPECT_EQ(form->DraggedItemIndex(), 1);
  EXPECT_EQ(form->ListView1MousePointer(), PointerValue::kCustom);
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::BitmapCursor);  // the drag icon

  Move(At(2));
  EXPECT_EQ(List().Items(), (Paths{"/2", "/1", "/3"}));
  Move(At(3));
  EXPECT_EQ(List().Items(), (Paths{"/2", "/3", "/1"}));
  EXPECT_EQ(List().SelectedIndex(), 3);
  EXPECT_EQ(form->DraggedItemIndex(), 3);
  Release(At(3));

  EXPECT_FALSE(form->DragInProgress());
  EXPECT_EQ(form->ListView1MousePointer(), PointerValue::kArrow);
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
  // Moves after the release change nothing.
  Move(At(1));
  EXPECT_EQ(List().Items(), (Paths{"/2", "/3", "/1"}));
  EXPECT_TRUE(h.ui.calls.empty());
}

TEST_F(SourceDrag, EqualTextsNeverSwapAndEmptySpaceChangesNothing) {
  List().AppendMany({"/a", "/b", "/a"});
  Press(At(1));
  Move(At(2));
  EXPECT_EQ(List().Items(), (Paths{"/b", "/a", "/a"}));
  Move(At(3));  // its own duplicate: the dragged path stops here
  Move(BelowTheEntries());
  EXPECT_EQ(List().Items(), (Paths{"/b", "/a", "/a"}));
  EXPECT_EQ(List().SelectedIndex(), 2);
  Release(At(3));
}

TEST_F(SourceDrag, APressOnEmptySpaceDragsTheEntryOfTheLastClickIfItIsStillListed) {
  List().AppendMany({"/1", "/2", "/3"});
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(1));
  Press(BelowTheEntries());
  Move(At(2));
  EXPECT_EQ(List().Items(), (Paths{"/2", "/1", "/3"}));
  Release(At(2));

  List().Remove(form->DraggedItemIndex());
  EXPECT_EQ(form->DraggedItemIndex(), 0);
  Press(BelowTheEntries());
  Move(At(1));
  Move(At(2));
  EXPECT_EQ(List().Items(), (Paths{"/2", "/3"}));
  Release(At(2));
}

TEST_F(SourceDrag, WorksWithoutTheDragIcon) {
  QFile::remove(QString::fromStdString(h.program_folder / "drag.ico"));
  List().AppendMany({"/1", "/2"});
  Press(At(1));
  EXPECT_EQ(form->ListView1MousePointer(), PointerValue::kCustom);
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
  Move(At(2));
  Release(At(2));
  EXPECT_EQ(List().Items(), (Paths{"/2", "/1"}));
}

TEST_F(SourceDrag, ASwapScrollsByThePointersRowOnTheScreen) {
  const auto name = [](int index) {
    std::string text = "/";
    text += std::to_string(index);
    return text;
  };
  const auto top = [&] { return List().verticalScrollBar()->value(); };
  const auto fully_visible = [&](int index) {
    return Viewport()->rect().contains(List().visualRect(List().Model().index(index - 1, 0)));
  };
  struct Case {
    int screen_row;
    bool up_scrolls;    // after a swap with the first entry on show
    bool down_scrolls;  // after a swap with the last entry wholly on show
  };
  const Case cases[] = {
      {304, true, false}, {305, false, false}, {364, false, false}, {365, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen_row);
    h.cursor_position = QPoint(500, c.screen_row);
    List().Clear();
    for (int i = 1; i <= 40; ++i)
      List().Append(name(i));
    QCoreApplication::processEvents();  // the list lays its new entries out

    List().scrollTo(List().Model().index(10, 0), QAbstractItemView::PositionAtTop);
    const int first = top() + 1;
    ASSERT_TRUE(fully_visible(first));
    Press(At(first + 1));
    Move(At(first));
    Release(At(first));
    ASSERT_EQ(List().Item(first + 1), name(first));  // swapped
    EXPECT_EQ(top() + 1 < first, c.up_scrolls);

    int last = first;
    while (fully_visible(last + 1))
      ++last;
    const int before = top();
    Press(At(last - 1));
    Move(At(last));
    Release(At(last));
    ASSERT_EQ(List().SelectedIndex(), last);  // swapped
    EXPECT_EQ(top() > before, c.down_scrolls);
  }
}

}  // namespace
}  // namespace duplora
