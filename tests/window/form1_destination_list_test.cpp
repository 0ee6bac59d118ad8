// The destination list: the folder picker buttons (and the source list's "Add Folder(s)"),
// "Load", removal by double-click and the Delete key, and "Clear List".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/file_descriptor.h"
#include "fs/list_file.h"
#include "window/list_window.h"

namespace duplora {
namespace {

using namespace std::string_literals;
using testing::ListWindow;
using testing::Paths;

using DestinationList = ListWindow;

// Button 3 adds to the destination list and button 9 to the source list. An empty answer means
// cancelled and changes nothing. A chosen folder gets doubled separators folded and exactly one
// trailing separator, with the root staying "/". A folder already present as "old" is added again
// as "/old/", not merged.
TEST_F(DestinationList, AddFolderAppendsTheChosenFolderWithOneSeparator) {
  struct Case {
    const char* name;
    int button;
    std::string chosen;
    std::optional<std::string> start_setting;
    Paths destinations, sources;  // after the click, each list started as {"old"}
  };
  const std::vector<Case> cases = {
      {"the root", 3, "/", std::nullopt, {"old", "/"}, {"old"}},
      {"a folder", 3, "/data", "/start", {"old", "/data/"}, {"old"}},
      {"a folder answered with its separator",
       3,
       "/data/",
       std::nullopt,
       {"old", "/data/"},
       {"old"}},
      {"doubled separators folded", 3, "//data//x", std::nullopt, {"old", "/data/x/"}, {"old"}},
      {"a folder already listed", 3, "/old", std::nullopt, {"old", "/old/"}, {"old"}},
      {"cancelled", 3, "", "/start", {"old"}, {"old"}},
      {"to the source list", 9, "/data", "/start", {"old"}, {"old", "/data/"}},
      {"to the source list, cancelled", 9, "", std::nullopt, {"old"}, {"old"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (PathListView* list : {form->ListView1(), form->ListView2()}) {
      list->Clear();
      list->Append("old");
    }
    // Erased first, so that cases without a start setting see none; the picker's start then reads
    // "".
    h.settings.values.erase("LastFolderDot");
    if (c.start_setting)
      h.settings.values["LastFolderDot"] = *c.start_setting;
    h.ui.calls.clear();
    // One answer per click. The empty string stands for a cancelled picker.
    h.ui.folder_answers = {c.chosen};

    Click(c.button);

    EXPECT_EQ(form->ListView2()->Items(), c.destinations);
    EXPECT_EQ(form->ListView1()->Items(), c.sources);
    ASSERT_EQ(h.ui.calls.size(), 1u);
    EXPECT_EQ(h.ui.calls[0].kind, "PickFolder");
    EXPECT_EQ(h.ui.calls[0].text, "Please select folder:");
    // The picker opens at the stored LastFolderDot, or at "" when there is none.
    EXPECT_EQ(h.ui.calls[0].extra, c.start_setting.value_or(""));
    EXPECT_EQ(form->MousePointer(), PointerValue::kDefault);
  }
}

// Button 5 lists the chosen folder, then its subfolders level by level: R, then A and B, then
// A/A1. A comes before B even though B was made first, and plain files such as file.txt are never
// listed.
TEST_F(DestinationList, AddAllSubfoldersListsTheFolderThenTheWalksFolders) {
  files.MakeDir("R/B");
  files.MakeDir("R/A/A1");
  files.Write("R/file.txt", "x");
  files.MakeDir("Empty");
  const std::string r = files / "R";
  struct Case {
    const char* name;
    std::string chosen;
    Paths expected;
  };
  const std::vector<Case> cases = {
      {"a tree", r, {"old", r + "/", r + "/A/", r + "/B/", r + "/A/A1/"}},
      {"a folder without subfolders", files / "Empty", {"old", files / "Empty/"}},
      {"cancelled", "", {"old"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->ListView2()->Clear();
    form->ListView2()->Append("old");
    h.settings.values["LastFolderDot"] = "/start";
    h.ui.calls.clear();
    h.ui.folder_answers = {c.chosen};

    Click(5);

    EXPECT_EQ(form->ListView2()->Items(), c.expected);
    ASSERT_EQ(h.ui.CallsOf("PickFolder").size(), 1u);
    EXPECT_EQ(h.ui.CallsOf("PickFolder")[0].extra, "/start");
    EXPECT_TRUE(h.ui.MessageTexts().empty());
    EXPECT_EQ(form->MousePointer(), PointerValue::kDefault);
  }
}

// Button 10 shows its note box before the open dialog. An answer is either one path, or a folder
// followed by NUL-separated names in the order chosen. An empty answer means cancelled, and
// nullopt makes the dialog fail with the buffer error. Blank lines are dropped, but other lines
// keep their blanks, so "  /spaced/ " stays as written.
TEST_F(DestinationList, LoadShowsItsNoteThenAppendsTheLinesAsWritten) {
  const std::string a = files.Write("a.txt", "/data/x\n   \n  /spaced/ \n");
  files.Write("b.txt", "/b\n");
  // Opening a FIFO for reading blocks until a writer appears, so this case would hang if the load
  // opened it before checking its type.
  ASSERT_EQ(::mkfifo((files / "fifo").c_str(), 0600), 0);
  {
    // Scoped so that the descriptor is closed before the load. ftruncate makes the file one byte
    // over kMaxListFileSize without writing its contents.
    const FileDescriptor huge(
        ::open((files / "huge.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_EQ(::ftruncate(huge.get(), static_cast<off_t>(kMaxListFileSize + 1)), 0);
  }
  const std::string folder = files.path();
  const std::string note = "Load a list of destination folders from a text file.";
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    Paths expected;
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases = {
      {"one file", a, {"/data/x", "  /spaced/ "}, {note}},
      {"two files in dialog order",
       folder + "\0b.txt\0a.txt"s,
       {"/b", "/data/x", "  /spaced/ "},
       {note}},
      {"cancelled", ""s, {}, {note}},
      {"one path that cannot be examined",
       files / "nothing.txt",
       {},
       {note, BadCharacters(files / "nothing.txt")}},
      {"among several",
       folder + "\0nothing.txt\0b.txt"s,
       {"/b"},
       {note, BadCharacters(files / "nothing.txt")}},
      {"a FIFO, refused without waiting for a writer",
       files / "fifo",
       {},
       {note, Text::kListNotARegularFile}},
      {"a list larger than 1 GiB among several",
       folder + "\0huge.txt\0b.txt"s,
       {"/b"},
       {note, Text::kListTooLarge}},
      {"too many files",
       std::nullopt,
       {},
       {note, TrapText("The buffer at which the member lpstrFile points is too small.",
                       "PushButton10_Click", 110)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->ListView2()->Clear();
    h.ui.calls.clear();
    h.ui.open_answers = {c.answer};

    Click(10);

    EXPECT_EQ(form->ListView2()->Items(), c.expected);
    EXPECT_EQ(h.ui.MessageTexts(), c.boxes);
    ASSERT_GE(h.ui.calls.size(), 2u);
    EXPECT_EQ(h.ui.calls[0].kind, "MsgBox");  // the note comes before the dialog
    EXPECT_EQ(h.ui.calls[0].style, 0);
    EXPECT_EQ(h.ui.calls[1].kind, "ShowOpen");
    EXPECT_EQ(h.ui.calls[1].title, "Add File(s) - Hold Ctrl to select multiple files");
    // The same dialog style number is expected here as for the source list's Load.
    EXPECT_EQ(h.ui.calls[1].style, 2621953);
  }
}

// A list without a mark is taken line by line: a folder whose name is Latin-1 keeps its
// bytes beside a UTF-8 line, and a line that names nothing reads as Windows-1252.
TEST_F(DestinationList, LoadTakesEachLineOfAListWithoutAMarkOnItsOwn) {
  const std::string latin1 = files.MakeDir("dst\xE9");
  const std::string utf8 = files.MakeDir("dst\xC3\xA9");
  h.ui.open_answers = {files.Write("list.txt", latin1 + "\n" + utf8 + "\n" + files / "new\xE9\n")};

  Click(10);

  // Lines naming existing folders keep their bytes. The line naming nothing has byte E9 turned
  // into the two bytes C3 A9.
  EXPECT_EQ(form->ListView2()->Items(), (Paths{latin1, utf8, files / "new\xC3\xA9"}));
  EXPECT_EQ(h.ui.MessageTexts(), Paths{Text::kLoadDestinationsInfo});
}

// Removal is a no-op on an empty list or with no selection, and Backspace or other letters remove
// nothing. Delete still works with Shift and Ctrl held. While the hourglass shows, both removals
// are ignored, and no box or dialog is ever shown.
TEST_F(DestinationList, DoubleClickAndTheDeleteKeyRemoveTheSelectedFolderUnlessBusy) {
  PathListView& list = *form->ListView2();
  form->ListView2_DblClick();  // an empty list
  list.AppendMany({"/1/", "/2/", "/3/", "/4/", "/5/"});
  form->ListView2_DblClick();  // nothing selected
  QTest::keyClick(&list, Qt::Key_Delete);
  EXPECT_EQ(list.Count(), 5);

  DoubleClick(list, 2);
  EXPECT_EQ(list.Items(), (Paths{"/1/", "/3/", "/4/", "/5/"}));

  list.setFocus();
  // Select and DoubleClick count from 1. After "/2/" went, Select(1) picks "/1/", and later
  // Select(2) on {"/3/","/4/","/5/"} picks "/4/".
  list.Select(1);
  QTest::keyClick(&list, Qt::Key_Backspace);
  QTest::keyClick(&list, Qt::Key_D);
  EXPECT_EQ(list.Count(), 4);
  QTest::keyClick(&list, Qt::Key_Delete);
  EXPECT_EQ(list.Items(), (Paths{"/3/", "/4/", "/5/"}));
  list.Select(2);
  QTest::keyClick(&list, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(list.Items(), (Paths{"/3/", "/5/"}));

  form->SetMousePointer(PointerValue::kHourglass);
  list.Select(1);
  QTest::keyClick(&list, Qt::Key_Delete);
  DoubleClick(list, 2);
  EXPECT_EQ(list.Items(), (Paths{"/3/", "/5/"}));
  EXPECT_TRUE(h.ui.calls.empty());
}

// Button 7 ignores the hourglass and clears even an already empty list, without any box.
TEST_F(DestinationList, ClearListEmptiesTheListEvenUnderTheHourglass) {
  form->ListView2()->AppendMany({"/1/", "/2/"});
  form->SetMousePointer(PointerValue::kHourglass);
  Click(7);
  EXPECT_EQ(form->ListView2()->Count(), 0);
  Click(7);
  EXPECT_EQ(form->ListView2()->Count(), 0);
  EXPECT_TRUE(h.ui.calls.empty());
}

}  // namespace
}  // namespace duplora
