// "Add All Files In Folder" and files or folders dropped on the source list.
#include <sys/stat.h>

#include <QMimeData>

#include "core/errors.h"
#include "window/list_window.h"

namespace duplora {
namespace {

using testing::ListWindow;
using testing::Paths;

// T holds a.txt, b.doc, ~report.doc, the dot files .plain (34) and .locked (35), and the
// folder S with c.txt.
class BulkAdds : public ListWindow {
 protected:
  void SetUp() override {
    ListWindow::SetUp();
    files.Write("T/b.doc", "x");
    files.Write("T/a.txt", "x");
    files.Write("T/~report.doc", "x");
    files.Write("T/.plain", "x");
    // The cases below expect .locked to be listed by the folder walk and .plain to be left out,
    // and this read-only mode is the only thing that sets the two dot files apart, so a failed
    // chmod would make those expectations meaningless.
    ASSERT_EQ(::chmod(files.Write("T/.locked", "x").c_str(), 0444), 0);
    files.Write("T/S/c.txt", "x");
    // Full path of the folder T, from which every expected path in the cases is built.
    t = files / "T";
  }

  std::string t;
};

TEST_F(BulkAdds, AddAllFilesInFolderTakesTheExtensionAndTheFolder) {
  struct Case {
    const char* name;
    std::string extension;
    std::string folder;
    Paths added;
    std::string saved_extension;
    std::string saved_folder;
  };
  // Order matters: a cancelled prompt or picker saves nothing new, so the saved values stay those
  // of the case before it. Example: after ".txt" in t/S, cancelling the prompt leaves ".txt" and
  // t/S stored. The ".txt" case finds nothing although S holds c.txt, so the extension is matched
  // as typed, dot included.
  const std::vector<Case> cases = {
      {"every file", "*", t, {t + "/.locked", t + "/a.txt", t + "/b.doc", t + "/S/c.txt"}, "*", t},
      {"one extension", "txt", t, {t + "/a.txt", t + "/S/c.txt"}, "txt", t},
      {"the extension with its dot", ".txt", t + "/S", {}, ".txt", t + "/S"},
      {"extension prompt cancelled", "", t, {}, ".txt", t + "/S"},
      {"folder picker cancelled", "doc", "", {}, "doc", t + "/S"},
      {"a folder below", "*", t + "/S", {t + "/S/c.txt"}, "*", t + "/S"},
  };
  // Each case checks that the prompt and the picker were primed with what the previous case
  // stored. The folder starts empty because nothing is stored before the first run.
  std::string last_extension = "*";  // the default on the first run
  std::string last_folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->ListView1()->Clear();
    // A leftover entry shows the walk appends to the list rather than replacing it.
    form->ListView1()->Append("old");
    h.ui.calls.clear();
    // One answer is queued for the extension prompt and one for the folder picker; an empty answer
    // stands for Cancel.
    h.ui.input_answers = {c.extension};
    h.ui.folder_answers = {c.folder};

    Click(4);

    Paths expected = {"old"};
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(form->ListView1()->Items(), expected);
    ASSERT_GE(h.ui.calls.size(), 1u);
    EXPECT_EQ(h.ui.calls[0].kind, "InputBox");
    EXPECT_EQ(h.ui.calls[0].text,
              "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for "
              "all doc files, etc.)");
    EXPECT_EQ(h.ui.calls[0].extra, last_extension);
    const auto pickers = h.ui.CallsOf("PickFolder");
    // An empty extension ends the handler before the folder picker is shown.
    ASSERT_EQ(pickers.size(), c.extension.empty() ? 0u : 1u);
    if (!pickers.empty()) {
      EXPECT_EQ(pickers[0].text, "Please select folder:");
      EXPECT_EQ(pickers[0].extra, last_folder);
    }
    EXPECT_EQ(h.settings.Get("Extension", "?"), c.saved_extension);
    EXPECT_EQ(h.settings.Get("LastFolder", "?"), c.saved_folder);
    // The pointer must be back to default after every outcome, cancelled ones included.
    EXPECT_EQ(form->MousePointer(), PointerValue::kDefault);
    EXPECT_TRUE(h.ui.MessageTexts().empty());
    last_extension = c.saved_extension;
    last_folder = c.saved_folder;
  }
}

TEST_F(BulkAdds, TheHourglassKeepsTheListWhileTheWalkYields) {
  form->ListView1()->Append("old");
  bool checked = false;
  // Runs on each yield of the walk, but checks only the first one. At that point the hourglass
  // must be up, and a click on button 6 must leave the list at its single entry "old".
  h.ui.on_do_events = [&] {
    if (checked)
      return;
    checked = true;
    EXPECT_EQ(form->MousePointer(), PointerValue::kHourglass);
    Click(6);
    EXPECT_EQ(form->ListView1()->Count(), 1);
  };
  h.ui.input_answers = {"txt"};
  h.ui.folder_answers = {t};
  Click(4);
  EXPECT_TRUE(checked);
  // Both txt files still arrive after "old", so the walk finished despite the click made during
  // its yield.
  EXPECT_EQ(form->ListView1()->Items(), (Paths{"old", t + "/a.txt", t + "/S/c.txt"}));
}

TEST_F(BulkAdds, DroppedFilesAreListedAsTheyAreAndFoldersWithTheirFiles) {
  const std::string odd_name = files.Write("caf\xe9.txt", "x");  // not UTF-8
  struct Case {
    const char* name;
    Paths dropped;
    Paths added;
  };
  // Each dropped folder is expanded on its own, so S/c.txt appears twice in the first case.
  // Entries keep the order in which they were dropped. Files the folder walk skips, a missing path
  // and a name that is not UTF-8 are all listed exactly as dropped.
  const std::vector<Case> cases = {
      {"two folders, each once",
       {t + "/S", t},
       {t + "/S/c.txt", t + "/.locked", t + "/a.txt", t + "/b.doc", t + "/S/c.txt"}},
      {"a file before a folder", {t + "/b.doc", t + "/S"}, {t + "/b.doc", t + "/S/c.txt"}},
      {"a folder before a file", {t + "/S", t + "/b.doc"}, {t + "/S/c.txt", t + "/b.doc"}},
      {"files that a folder tree leaves out",
       {t + "/~report.doc", t + "/.plain"},
       {t + "/~report.doc", t + "/.plain"}},
      {"a path that cannot be examined", {files / "gone.txt"}, {files / "gone.txt"}},
      {"a name that is not UTF-8", {odd_name}, {odd_name}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->ListView1()->Clear();
    form->ListView1()->Append("old");
    h.ui.calls.clear();

    if (c.dropped == Paths{odd_name}) {
      QMimeData data;
      // The name's raw byte 0xE9 travels percent-encoded in the URL, which is how the drop path
      // receives a name that is not UTF-8.
      data.setUrls(
          {QUrl::fromEncoded(QByteArray("file://") + files.path().c_str() + "/caf%E9.txt")});
      EXPECT_TRUE(DragAndDrop(data));
    } else {
      EXPECT_TRUE(DropPaths(c.dropped));
    }

    Paths expected = {"old"};
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(form->ListView1()->Items(), expected);
    EXPECT_TRUE(h.ui.MessageTexts().empty());

    // The paths the program is started with go the same way.
    form->ListView1()->Clear();
    form->ListView1()->Append("old");
    form->DropOnSourceList(c.dropped);
    EXPECT_EQ(form->ListView1()->Items(), expected);
  }
}

TEST_F(BulkAdds, DragsWithoutLocalFilesAreRefused) {
  QMimeData text;
  text.setText(QString::fromStdString(t + "/a.txt"));
  // Plain text, a non-file URL and empty data are all refused, and the list stays empty.
  EXPECT_FALSE(DragAndDrop(text));
  QMimeData web;
  web.setUrls({QUrl(QStringLiteral("https://example.com/a.txt"))});
  EXPECT_FALSE(DragAndDrop(web));
  QMimeData nothing;
  EXPECT_FALSE(DragAndDrop(nothing));
  EXPECT_EQ(form->ListView1()->Count(), 0);
}

TEST_F(BulkAdds, AFailedStepIsReportedWithItsNumberAndTheHandlerGoesOn) {
  struct Case {
    const char* name;
    int button;
    const char* refused_read;
    const char* refused_save;
    const char* procedure;
    int step;
    Paths sources, destinations;  // after the click
  };
  const Paths txt_files = {t + "/a.txt", t + "/S/c.txt"};
  // A refused save of the extension or the folder still leaves both txt files added, while a
  // refused read of the start folder leaves the lists empty. Each box names the procedure and the
  // step that failed.
  const std::vector<Case> cases = {
      {"Add All Files In Folder, storing the extension",
       4,
       "",
       "Extension",
       "PushButton4_Click",
       104,
       txt_files,
       {}},
      {"Add All Files In Folder, storing the folder",
       4,
       "",
       "LastFolder",
       "PushButton4_Click",
       110,
       txt_files,
       {}},
      {"Add All Files In Folder, reading the start folder",
       4,
       "LastFolder",
       "",
       "PushButton4_Click",
       106,
       {},
       {}},
      {"Add Folder(s), reading the start folder",
       3,
       "LastFolderDot",
       "",
       "PushButton3_Click",
       100,
       {},
       {}},
      {"Add Folder(s) of the source list",
       9,
       "LastFolderDot",
       "",
       "PushButton9_Click",
       100,
       {},
       {}},
      {"Add All Subfolders In Folder", 5, "LastFolderDot", "", "PushButton5_Click", 100, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->ListView1()->Clear();
    form->ListView2()->Clear();
    // Only the one setting named by the case is refused. An empty name matches nothing.
    h.settings.refused_reads = {c.refused_read};
    h.settings.refused_saves = {c.refused_save};
    h.ui.calls.clear();
    h.ui.input_answers = {"txt"};
    h.ui.folder_answers = {t};

    Click(c.button);

    EXPECT_EQ(h.ui.MessageTexts(),
              std::vector<std::string>{TrapText(SystemErrorText(EACCES), c.procedure, c.step)});
    EXPECT_EQ(h.ui.CallsOf("MsgBox").front().style, 48);
    EXPECT_EQ(form->ListView1()->Items(), c.sources);
    EXPECT_EQ(form->ListView2()->Items(), c.destinations);
    EXPECT_EQ(form->MousePointer(), PointerValue::kDefault);
  }
  // Clear the refusals so they do not outlast these cases.
  h.settings.refused_reads.clear();
  h.settings.refused_saves.clear();
}

}  // namespace
}  // namespace duplora
