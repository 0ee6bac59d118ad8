/*
 * Tests string helpers that split, trim and rebuild paths, and filesystem helpers that check,
 * create and delete them. Each string test is a table in which every case names its own PathStyle,
 * so both the Windows and the POSIX separator rules run on any host. The filesystem tests build
 * real files in a TempDir. KillFile is given a ScriptedUi, whose call count shows how often it
 * yields to the UI.
 */
#include "fs/path_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace duplora::Main {
namespace {

using duplora::testing::ScriptedUi;
using duplora::testing::TempDir;

// StringCase is shared by the helpers that take a string and a style and return a string.
struct StringCase {
  std::string input;
  std::string expected;
  PathStyle style;
};

// Defined in the test's namespace so gtest finds it by argument-dependent lookup and PrintToString
// shows the style and input in each trace.
void PrintTo(const StringCase& c, std::ostream* os) {
  *os << (c.style == PathStyle::Windows ? "[win] " : "[posix] ") << '"' << c.input << '"';
}

TEST(PathHelpers, GetFileName) {
  // GetFileName keeps the text after the last separator; a trailing separator gives an empty name,
  // and in POSIX style a backslash is not a separator.
  const std::vector<StringCase> cases = {
      {"C:\\test\\text\\testing\\1.txt", "1.txt", PathStyle::Windows},
      {"C:\\dir\\", "", PathStyle::Windows},
      {"file.txt", "file.txt", PathStyle::Windows},
      {"\\\\server\\share\\a.doc", "a.doc", PathStyle::Windows},
      {"", "", PathStyle::Windows},
      {"/test/text/testing/1.txt", "1.txt", PathStyle::Posix},
      {"/dir/", "", PathStyle::Posix},
      {"file.txt", "file.txt", PathStyle::Posix},
      {"/", "", PathStyle::Posix},
      {"dir\\name.txt", "dir\\name.txt", PathStyle::Posix},  // a backslash is part of a name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    EXPECT_EQ(GetFileName(c.input, c.style), c.expected);
  }
}

TEST(PathHelpers, RemoveExtensionAndGetExtension) {
  struct Case {
    std::string name, without, extension;
  };
  // The last dot splits the name: "a.b.c" gives "a.b" and "c". A name without a dot, or a dot only
  // at the start as in ".profile", gives the whole name as its extension; ".." splits at its
  // second dot into "." and "".
  const std::vector<Case> cases = {
      {"report.final.doc", "report.final", "doc"},
      {"README", "README", "README"},
      {".profile", ".profile", ".profile"},
      {"a.b.c", "a.b", "c"},
      {"name.", "name", ""},
      {"", "", ""},
      {"..", ".", ""},
      {"x.", "x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.name + '"');
    EXPECT_EQ(RemoveExtension(c.name), c.without);
    EXPECT_EQ(GetExtension(c.name), c.extension);
  }
}

TEST(PathHelpers, RemoveDoubleBackslashes) {
  // The doubled separators are folded in a single pass, so three become two. In Windows style, one
  // or three leading backslashes become the two of a network path, while in POSIX style leading
  // pairs fold too.
  const std::vector<StringCase> cases = {
      {"D:\\temp\\\\testing\\", "D:\\temp\\testing\\", PathStyle::Windows},
      {"C:\\\\\\x", "C:\\\\x", PathStyle::Windows},    // three become two: one pass only
      {"C:\\\\\\\\x", "C:\\\\x", PathStyle::Windows},  // four become two
      {"\\\\server\\\\share\\dir", "\\\\server\\share\\dir", PathStyle::Windows},
      {"\\\\srv\\\\a\\\\b", "\\\\srv\\a\\b", PathStyle::Windows},
      {"\\share\\dir", "\\\\share\\dir", PathStyle::Windows},
      {"\\x", "\\\\x", PathStyle::Windows},
      {"\\\\\\server\\x", "\\\\server\\x", PathStyle::Windows},
      {"\\\\\\\\", "\\\\", PathStyle::Windows},
      {"\\", "\\\\", PathStyle::Windows},
      {"", "", PathStyle::Windows},
      {"C:\\a.txt", "C:\\a.txt", PathStyle::Windows},
      {"/temp//testing/", "/temp/testing/", PathStyle::Posix},
      {"/c///x", "/c//x", PathStyle::Posix},
      {"/c////x", "/c//x", PathStyle::Posix},
      {"//home/x", "/home/x", PathStyle::Posix},  // no network form: leading pairs fold
      {"///home", "//home", PathStyle::Posix},
      {"//", "/", PathStyle::Posix},
      {"", "", PathStyle::Posix},
      {"a//b", "a/b", PathStyle::Posix},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    EXPECT_EQ(RemoveDoubleBackslashes(c.input, c.style), c.expected);
  }
}

TEST(PathHelpers, FolderPathLevels) {
  struct Case {
    std::string folder;
    PathStyle style;
    std::vector<std::string> levels;
  };
  // Each level is a prefix that ends at a component. Trailing separators, doubled separators and
  // components made only of blanks are dropped; a root alone gives no level. In Windows style the
  // drive or the server and share pair forms the first level, and for a relative path the first
  // name is taken as the drive.
  const std::vector<Case> cases = {
      {"D:\\a\\b\\c\\", PathStyle::Windows, {"D:\\a", "D:\\a\\b", "D:\\a\\b\\c"}},
      {"D:\\a\\b\\c", PathStyle::Windows, {"D:\\a", "D:\\a\\b", "D:\\a\\b\\c"}},
      {"D:\\a\\ \\b", PathStyle::Windows, {"D:\\a", "D:\\a\\b"}},
      {"D:\\a\\\\b", PathStyle::Windows, {"D:\\a", "D:\\a\\b"}},
      {"D:\\ x \\", PathStyle::Windows, {"D:\\ x "}},  // blanks kept inside a real name
      {"\\\\server\\share\\dir\\",
       PathStyle::Windows,
       {"\\\\server\\share", "\\\\server\\share\\dir"}},
      {"D:\\", PathStyle::Windows, {}},
      {"/a/b/c/", PathStyle::Posix, {"/a", "/a/b", "/a/b/c"}},
      {"/a/ /b", PathStyle::Posix, {"/a", "/a/b"}},
      {"//a//b", PathStyle::Posix, {"/a", "/a/b"}},
      {"/", PathStyle::Posix, {}},
      {"out/a/", PathStyle::Posix, {"out", "out/a"}},  // relative: no root to start from
      {"./x", PathStyle::Posix, {".", "./x"}},
      {"a\\b\\", PathStyle::Windows, {"a\\b"}},  // the first name stands for a drive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(FolderPathLevels(c.folder, c.style), c.levels);
  }
}

TEST(PathHelpers, FileExistsAndIsDirectory) {
  TempDir dir;
  const std::string file = dir.Write("f.txt", "x");
  const std::string folder = dir.MakeDir("sub");
  ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);

  // A dangling symlink, a file used as a folder on the way, and an empty string all count as not
  // existing.
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(dir / "missing.txt"));
  EXPECT_FALSE(FileExists(dir / "missing/deeper.txt"));
  EXPECT_FALSE(FileExists(file + "/inside"));  // a file on the way
  EXPECT_FALSE(FileExists(dir / "dangling"));
  EXPECT_FALSE(FileExists(""));

  EXPECT_TRUE(IsDirectory(folder));
  EXPECT_TRUE(IsDirectory(folder + "/"));
  EXPECT_FALSE(IsDirectory(file));
  EXPECT_FALSE(IsDirectory(dir / "missing"));
  EXPECT_FALSE(IsDirectory(""));
}

TEST(PathHelpers, CreateFolderPathMakesMissingLevelsFromTheLeft) {
  TempDir dir;
  // Each missing level is made from the left, so a/, then a/b, then a/b/c.
  CreateFolderPath(dir / "a/b/c/");
  EXPECT_TRUE(IsDirectory(dir / "a/b/c"));

  // Again, with and without a trailing separator, with doubled separators and blanks.
  CreateFolderPath(dir / "a/b/c");
  // A repeat over existing folders succeeds, while doubled separators and a blank-only component
  // are skipped, so no folder named "a/ " appears.
  CreateFolderPath(dir.path() + "//a// /b/d");
  EXPECT_TRUE(IsDirectory(dir / "a/b/d"));
  EXPECT_FALSE(FileExists(dir / "a/ "));
  // A blank component is skipped, but blanks inside a real name are kept.
  CreateFolderPath(dir / " x /y");
  EXPECT_TRUE(IsDirectory(dir / " x /y"));
}

TEST(PathHelpers, CreateFolderPathLeavesAFileWhereAFolderIsWanted) {
  TempDir dir;
  const std::string file = dir.Write("a/blocker", "keep me");
  // The level that is a file is left alone; the next level cannot be made under it.
  EXPECT_THROW(CreateFolderPath(dir / "a/blocker/c"), std::exception);
  EXPECT_EQ(duplora::testing::ReadFile(file), "keep me");
  // A path that ends at the file itself creates nothing and raises nothing.
  EXPECT_NO_THROW(CreateFolderPath(dir / "a/blocker"));
  EXPECT_EQ(duplora::testing::ReadFile(file), "keep me");
}

TEST(PathHelpers, KillFileYieldsThenDeletesReadOnlyFiles) {
  TempDir dir;
  const std::string plain = dir.Write("plain.txt", "x");
  const std::string locked = dir.Write("locked.txt", "x");
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  ScriptedUi ui;
  // Both the plain file and the read-only (0444) one are removed, and each call yields to the UI
  // once, giving a count of two.
  KillFile(ui, plain);
  KillFile(ui, locked);
  EXPECT_FALSE(FileExists(plain));
  EXPECT_FALSE(FileExists(locked));
  EXPECT_EQ(ui.do_events_count, 2);
  // A missing file is no failure and shows nothing.
  EXPECT_NO_THROW(KillFile(ui, dir / "missing.txt"));
  EXPECT_TRUE(ui.calls.empty());
}

}  // namespace
}  // namespace duplora::Main
