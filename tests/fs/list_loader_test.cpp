/*
 * Tests that LoadListFromTextFile appends a text file's lines to a list the caller already holds,
 * and that it reports each failure with one message box while leaving the list as it was. Every
 * test writes its files into a TempDir and passes a ScriptedUi, which records the boxes instead of
 * showing them, so each check compares both the resulting vector and the recorded calls. Tests
 * that open a fifo run inside RunInChild with a timeout, so an open that blocks ends the test
 * instead of hanging it. The last test then opens a fifo in the main process, where a writer
 * thread is there to meet it.
 */
#include "fs/list_loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "core/app_title.h"
#include "core/errors.h"
#include "core/messages.h"
#include "fs/file_descriptor.h"
#include "support/fault_tools.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace duplora::RFTSFSO {
namespace {

using duplora::testing::ChildResult;
using duplora::testing::ScriptedUi;
using duplora::testing::TempDir;
using Entries = std::vector<std::string>;

// ASCII text as UTF-16 little-endian with its mark.
std::string Utf16Le(const std::string& ascii) {
  // The two bytes are the UTF-16 little-endian mark, and a zero after each ASCII byte makes its
  // code unit, so "a\n" becomes FF FE 61 00 0A 00.
  std::string out = "\xFF\xFE";
  for (const char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(LoadListFromTextFile, AppendsEveryLineThatIsNotOnlySpaces) {
  struct Case {
    std::string label, content;
    Entries appended;
  };
  // These cases show that a line of spaces alone is dropped, that a tab or spaces around a path
  // are kept, that duplicates stay, and that a UTF-8 or UTF-16 mark never becomes an entry.
  const std::vector<Case> cases = {
      {"empty file", "", {}},
      {"line of blanks skipped", "a\r\n   \r\nb\r\n", {"a", "b"}},
      {"blanks around a path kept", "  /x/y.txt \r\n", {"  /x/y.txt "}},
      {"a tab is text", "\t\r\n", {"\t"}},
      {"same path twice", "/p\n/p\n", {"/p", "/p"}},
      {"mark only", "\xEF\xBB\xBF", {}},
      {"Linux line ends with a mark", "\xEF\xBB\xBF/a\n/b\n", {"/a", "/b"}},
      {"UTF-16 blanks and a tab", Utf16Le("a\r\n  \r\n\t\r\n"), {"a", "\t"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ScriptedUi ui;
    // Seeding "kept" shows that the lines are appended after the existing entries and replace
    // nothing.
    Entries list = {"kept"};
    LoadListFromTextFile(ui, list, dir.Write("list.txt", c.content));
    Entries expected = {"kept"};
    expected.insert(expected.end(), c.appended.begin(), c.appended.end());
    EXPECT_EQ(list, expected);
    EXPECT_TRUE(ui.calls.empty());
  }
}

TEST(LoadListFromTextFile, CheckedLoadTakesOnlyExistingPaths) {
  TempDir dir;
  const auto real = dir.Write("real.txt", "x");
  const auto folder = dir.MakeDir("folder");
  ScriptedUi ui;
  Entries list;
  // With false as the last argument, only lines that name an existing file or folder are taken, so
  // dir/nope is dropped.
  LoadListFromTextFile(ui, list, dir.Write("list.txt", real + "\n" + dir / "nope" + "\n" + folder),
                       false);
  EXPECT_EQ(list, (Entries{real, folder}));
}

TEST(LoadListFromTextFile, MissingFileSaysSoAndChangesNothing) {
  TempDir dir;
  ScriptedUi ui;
  Entries list = {"kept"};
  LoadListFromTextFile(ui, list, dir / "missing.txt");
  EXPECT_EQ(list, Entries{"kept"});
  // A missing file gives exactly one MsgBox with style 0 and the application title.
  ASSERT_EQ(ui.calls.size(), 1u);
  EXPECT_EQ(ui.calls[0].kind, "MsgBox");
  EXPECT_EQ(ui.calls[0].text, "File not found");
  EXPECT_EQ(ui.calls[0].title, ApplicationTitle());
  EXPECT_EQ(ui.calls[0].style, 0);
}

// The window takes lists from regular files only and says plainly why it takes none from
// anything else; a list above 1 GiB is refused whoever asks. Nothing is appended then.
TEST(LoadListFromTextFile, RefusesWhatCannotBeAListWithABox) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.MakeDir("folder");
  const std::string huge = dir / "huge.txt";
  {
    const FileDescriptor fd(::open(huge.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_EQ(::ftruncate(fd.get(), static_cast<off_t>(kMaxListFileSize + 1)), 0);
  }
  struct Case {
    std::string path;
    ListFileKinds kinds;
    std::string box;
  };
  // The kinds argument decides whether a fifo, folder or device is refused as not a regular file,
  // while the size limit applies to both kinds.
  const std::vector<Case> cases = {
      {fifo, ListFileKinds::kRegularOnly, Text::kListNotARegularFile},
      {folder, ListFileKinds::kRegularOnly, Text::kListNotARegularFile},
      {"/dev/zero", ListFileKinds::kRegularOnly, Text::kListNotARegularFile},
      {huge, ListFileKinds::kRegularOnly, Text::kListTooLarge},
      {huge, ListFileKinds::kAnyReadable, Text::kListTooLarge},
      {dir / "missing", ListFileKinds::kAnyReadable, Text::kFileNotFound},
  };
  const ChildResult child = testing::RunInChild(
      [&] {
        std::string boxes;
        for (const auto& c : cases) {
          ScriptedUi ui;
          Entries list = {"kept"};
          LoadListFromTextFile(ui, list, c.path, true, c.kinds);
          // The "appended: " prefix makes the output differ from the expected box lines if
          // anything was added to the list.
          if (list != Entries{"kept"})
            boxes += "appended: ";
          for (const auto& call : ui.calls)
            boxes += call.kind + " " + std::to_string(call.style) + " " + call.title + ": " +
                     call.text + "\n";
        }
        return boxes;
      },
      60);
  ASSERT_TRUE(child.exited) << "timed out: " << child.timed_out;
  std::string expected;
  for (const auto& c : cases)
    expected += "MsgBox 0 " + ApplicationTitle() + ": " + c.box + "\n";
  EXPECT_EQ(child.output, expected);

  // The command line takes a pipe, and a folder fails as a read.
  std::thread writer([&] {
    const FileDescriptor fd(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
    EXPECT_EQ(::write(fd.get(), "/a\r\n/b\n", 7), 7);
  });
  ScriptedUi ui;
  Entries list;
  // With kAnyReadable a pipe is read; its 7 bytes hold a CR LF and an LF line end, giving two
  // entries.
  LoadListFromTextFile(ui, list, fifo, true, ListFileKinds::kAnyReadable);
  writer.join();
  EXPECT_EQ(list, (Entries{"/a", "/b"}));
  // A folder under kAnyReadable fails as a read and throws AppError instead of showing a box, so
  // the list keeps "/a" and "/b".
  EXPECT_THROW(LoadListFromTextFile(ui, list, folder, true, ListFileKinds::kAnyReadable), AppError);
  EXPECT_EQ(list, (Entries{"/a", "/b"}));
  EXPECT_TRUE(ui.calls.empty());
}

}  // namespace
}  // namespace duplora::RFTSFSO
