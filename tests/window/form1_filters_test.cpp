// The two filters of the source list and loading it from text files.
#include <sys/stat.h>
#include <unistd.h>

#include "core/errors.h"
#include "window/list_window.h"

namespace duplora {
namespace {

using namespace std::string_literals;
using testing::ListWindow;
using testing::Paths;

using SourceFilters = ListWindow;

// Button 17 removes entries containing the text and button 11 removes those not containing it.
// Letter case is ignored, beyond ASCII too, while blanks count. An empty answer changes nothing
// and leaves the default pointer; any answer ends with the Arrow pointer. "Adjacent matches"
// checks that removing one entry does not skip the entry after it.
TEST_F(SourceFilters, RemoveEntriesThatDoOrDoNotContainTheTextLetterCaseAside) {
  const Paths example = {"C:\\data\\tmp\\a.txt", "C:\\x\\b.txt", "C:\\x\\report.Tmp",
                         "C:\\y\\c.doc"};
  struct Case {
    const char* name;
    int button;
    std::string answer;
    Paths entries, expected;
  };
  const std::vector<Case> cases = {
      {"containing TMP", 17, "TMP", example, {"C:\\x\\b.txt", "C:\\y\\c.doc"}},
      {"not containing TMP", 11, "TMP", example, {"C:\\data\\tmp\\a.txt", "C:\\x\\report.Tmp"}},
      {"a folder name counts",
       17,
       "DATA",
       example,
       {"C:\\x\\b.txt", "C:\\x\\report.Tmp", "C:\\y\\c.doc"}},
      {"cancelled", 17, "", example, example},
      {"cancelled, not containing", 11, "", example, example},
      {"every entry matches", 17, "C:\\", example, {}},
      {"no entry matches", 17, "zip", example, example},
      {"adjacent matches all go", 17, "m", {"/m1", "/m2", "/x", "/m3", "/m4", "/m5"}, {"/x"}},
      {"letters beyond ASCII",
       17,
       "ÉTÉ",
       {"/photos/été/a.jpg", "/photos/hiver/b.jpg", "/Été.txt"},
       {"/photos/hiver/b.jpg"}},
      {"blanks are part of the text", 11, " b", {"/a b", "/ab", "/b"}, {"/a b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->ListView1()->Clear();
    form->ListView1()->AppendMany(c.entries);
    form->SetMousePointer(PointerValue::kDefault);
    h.ui.calls.clear();
    h.ui.input_answers = {c.answer};

    Click(c.button);

    EXPECT_EQ(form->ListView1()->Items(), c.expected);
    ASSERT_EQ(h.ui.calls.size(), 1u);
    EXPECT_EQ(h.ui.calls[0].kind, "InputBox");
    EXPECT_EQ(h.ui.calls[0].text,
              c.button == 17 ? "Remove entries containing: " : "Remove entries not containing: ");
    // The input box opens with no default text.
    EXPECT_EQ(h.ui.calls[0].extra, "");
    EXPECT_EQ(form->MousePointer(),
              c.answer.empty() ? PointerValue::kDefault : PointerValue::kArrow);
  }
}

// While the filter yields, the pointer is the hourglass. A double-click removal and button 6,
// tried on the first yield, must leave all four entries. There is one yield per entry, so four in
// all.
TEST_F(SourceFilters, TheHourglassGuardsTheListWhileTheFilterYields) {
  PathListView& list = *form->ListView1();
  list.AppendMany({"/keep/1", "/drop/2", "/keep/3", "/drop/4"});
  int yields = 0;
  h.ui.on_do_events = [&] {
    if (yields++ > 0)
      return;
    EXPECT_EQ(form->MousePointer(), PointerValue::kHourglass);
    DoubleClick(list, 1);
    Click(6);
    EXPECT_EQ(list.Count(), 4);
  };
  h.ui.input_answers = {"drop"};
  Click(17);
  EXPECT_EQ(yields, 4);  // one for each entry
  EXPECT_EQ(list.Items(), (Paths{"/keep/1", "/keep/3"}));
  EXPECT_EQ(form->MousePointer(), PointerValue::kArrow);
}

// During the first yield, the other filter with "zzz" removes every entry, because none contain
// it. The outer filter then finds the list shorter and ends without a box.
TEST_F(SourceFilters, AListShortenedUnderTheFilterEndsItQuietly) {
  PathListView& list = *form->ListView1();
  list.AppendMany({"/a", "/b", "/c"});
  bool nested = false;
  h.ui.on_do_events = [&] {
    if (nested)
      return;
    nested = true;
    // The other filter button, clicked while this filter yields, empties the list.
    h.ui.input_answers = {"zzz"};
    Click(11);
  };
  h.ui.input_answers = {"a"};
  Click(17);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(h.ui.MessageTexts().empty());
}

// Button 8 appends the lines of each chosen file in dialog order. CRLF and LF both end a line,
// blank lines are dropped and duplicates such as "/a" are kept. A path that cannot be examined, a
// dangling link, a folder or a FIFO each gives one box and is skipped, and the next file still
// loads.
TEST_F(SourceFilters, LoadListOfFilesAppendsTheLinesOfEveryChosenFile) {
  const std::string first = files.Write("lists/first.txt", "/a\r\n   \r\n/b\n");
  const std::string second = files.Write("lists/second.txt", "/c\n/a\n");
  const std::string folder = files / "lists";
  ASSERT_EQ(::symlink((files / "gone.txt").c_str(), (folder + "/dangling.txt").c_str()), 0);
  files.MakeDir("lists/folder.txt");
  ASSERT_EQ(::mkfifo((folder + "/fifo.txt").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    Paths expected;
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases = {
      {"one file", first, {"/a", "/b"}, {}},
      {"two files in dialog order",
       folder + "\0second.txt\0first.txt"s,
       {"/c", "/a", "/a", "/b"},
       {}},
      {"cancelled", ""s, {}, {}},
      {"a path that cannot be examined is skipped",
       folder + "\0missing.txt\0second.txt"s,
       {"/c", "/a"},
       {BadCharacters(folder + "/missing.txt")}},
      {"a file gone before it is read",
       folder + "\0dangling.txt\0first.txt"s,
       {"/a", "/b"},
       {"File not found"}},
      {"a folder is refused plainly and the next file loads",
       folder + "\0folder.txt\0second.txt"s,
       {"/c", "/a"},
       {Text::kListNotARegularFile}},
      {"a FIFO is refused without waiting for a writer",
       folder + "\0fifo.txt\0second.txt"s,
       {"/c", "/a"},
       {Text::kListNotARegularFile}},
      {"too many files",
       std::nullopt,
       {},
       {TrapText("The buffer at which the member lpstrFile points is too small.",
                 "PushButton8_Click", 100)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->ListView1()->Clear();
    h.ui.calls.clear();
    h.ui.open_answers = {c.answer};

    Click(8);

    EXPECT_EQ(form->ListView1()->Items(), c.expected);
    EXPECT_EQ(h.ui.MessageTexts(), c.boxes);
    const auto dialogs = h.ui.CallsOf("ShowOpen");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Add File(s) - Hold Ctrl to select multiple files");
    // The dialog offers a single filter that matches all files.
    EXPECT_EQ(dialogs[0].extra, "All Files (*.*)|*.*|");
    EXPECT_EQ(dialogs[0].style, 2621953);
  }
}

// The source list's Load takes each line of a list without a mark on its own, as the
// destination list's does.
TEST_F(SourceFilters, LoadListOfFilesTakesEachLineOfAListWithoutAMarkOnItsOwn) {
  // As in the destination list: the existing Latin-1 and UTF-8 names keep their bytes. The missing
  // name's byte E9 becomes C3 A9, and no box is shown.
  const std::string latin1 = files.Write("caf\xE9.txt", "Latin-1 name");
  const std::string utf8 = files.Write("caf\xC3\xA9.txt", "UTF-8 name");
  h.ui.open_answers = {
      files.Write("list.txt", utf8 + "\r\n" + latin1 + "\r\n" + files / "gone\xE9.txt")};

  Click(8);

  EXPECT_EQ(form->ListView1()->Items(), (Paths{utf8, latin1, files / "gone\xC3\xA9.txt"}));
  EXPECT_TRUE(h.ui.MessageTexts().empty());
}

}  // namespace
}  // namespace duplora
