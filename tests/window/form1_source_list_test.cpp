// The source list's own buttons and events: "Add File(s)", removal by double-click and
// "Clear List", with the hourglass as the busy flag.
#include <optional>

#include "core/app_title.h"
#include "window/list_window.h"

namespace duplora {
namespace {

using namespace std::string_literals;
using testing::ListWindow;
using testing::Paths;

using SourceList = ListWindow;

// Each case starts from a list holding only "old", queues one dialog answer and clicks button 1.
// An empty answer means the dialog was cancelled, and a single path adds one file. A folder
// followed by NUL-separated names adds each name in the order the dialog gave them, whether or not
// the folder ends in a separator.
TEST_F(SourceList, AddFilesAppendsWhatTheDialogAnswers) {
  const std::string a = files.Write("d/a.txt", "a");
  const std::string b = files.Write("d/b.txt", "b");
  const std::string c = files.Write("d/c.txt", "c");
  const std::string missing = files / "d/gone.txt";
  const std::string folder = files / "d";
  struct Case {
    const char* name;
    std::optional<std::string> answer;  // nullopt: too many files for the dialog
    Paths expected;
    std::vector<std::string> boxes;
  };
  // The ""s literals keep the embedded NULs, which a plain char pointer would cut off at the first
  // one. A name that cannot be examined raises its own box, and the names after it are still
  // added.
  const std::vector<Case> cases = {
      {"cancelled", ""s, {"old"}, {}},
      {"one file", a, {"old", a}, {}},
      {"three files in dialog order", folder + "\0c.txt\0a.txt\0b.txt"s, {"old", c, a, b}, {}},
      {"folder answered with its separator", folder + "/\0a.txt"s, {"old", a}, {}},
      {"a file already listed is listed again", folder + "\0a.txt\0a.txt"s, {"old", a, a}, {}},
      {"one path that cannot be examined among good ones",
       folder + "\0a.txt\0gone.txt\0b.txt"s,
       {"old", a, b},
       {BadCharacters(missing)}},
      {"too many files",
       std::nullopt,
       {"old"},
       {"You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->ListView1()->Clear();
    form->ListView1()->Append("old");
    // The recorded calls are cleared so that the boxes and the single dialog checked below belong
    // to this case alone.
    h.ui.calls.clear();
    h.ui.open_answers = {c.answer};

    Click(1);

    EXPECT_EQ(form->ListView1()->Items(), c.expected);
    EXPECT_EQ(h.ui.MessageTexts(), c.boxes);
    for (const auto& box : h.ui.CallsOf("MsgBox")) {
      EXPECT_EQ(box.style, 0);
      EXPECT_EQ(box.title, ApplicationTitle());
    }
    // Every click opens the dialog exactly once, even when it is cancelled or too many files are
    // chosen.
    const auto dialogs = h.ui.CallsOf("ShowOpen");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Add File(s) - Hold Ctrl to select multiple files");
    EXPECT_EQ(dialogs[0].extra, "All Files (*.*)|*.*|");
    EXPECT_EQ(dialogs[0].style, 2621953);
    EXPECT_EQ(dialogs[0].text, "");  // no preset file name
  }
}

// A double-click on an empty list, or with nothing selected, leaves the list as it is.
TEST_F(SourceList, DoubleClickRemovesTheEntryUnlessTheHourglassShows) {
  PathListView& list = *form->ListView1();
  form->ListView1_DblClick();  // an empty list
  list.AppendMany({"/one", "/two", "/three", "/two"});
  form->ListView1_DblClick();  // nothing selected
  EXPECT_EQ(list.Count(), 4);

  // Removing the second of four rows takes out only that "/two". The later duplicate stays, and
  // the selected index drops to 0.
  DoubleClick(list, 2);
  EXPECT_EQ(list.Items(), (Paths{"/one", "/three", "/two"}));
  EXPECT_EQ(list.SelectedIndex(), 0);

  // While the pointer shows the hourglass, a double-click is ignored. Once the default pointer is
  // back, the same double-click removes the row.
  form->SetMousePointer(PointerValue::kHourglass);
  DoubleClick(list, 3);
  EXPECT_EQ(list.Items(), (Paths{"/one", "/three", "/two"}));
  form->SetMousePointer(PointerValue::kDefault);
  DoubleClick(list, 3);
  EXPECT_EQ(list.Items(), (Paths{"/one", "/three"}));
  EXPECT_TRUE(h.ui.calls.empty());
}

// Button 6 clears the list only when the hourglass is not showing. None of these handlers raises a
// box or makes any other recorded call.
TEST_F(SourceList, ClearListEmptiesTheListUnlessTheHourglassShows) {
  PathListView& list = *form->ListView1();
  list.AppendMany({"/one", "/two"});
  form->SetMousePointer(PointerValue::kHourglass);
  Click(6);
  EXPECT_EQ(list.Count(), 2);
  form->SetMousePointer(PointerValue::kArrow);
  Click(6);
  EXPECT_EQ(list.Count(), 0);
  Click(6);  // an empty list stays empty
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(h.ui.calls.empty());
}

}  // namespace
}  // namespace duplora
