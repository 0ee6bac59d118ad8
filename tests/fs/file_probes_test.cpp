/*
 * Checks the folder listing helpers: wildcard matching, listing order, GetFilesInFolder with its
 * empty first element, the probes for existing files, invalid paths and attribute numbers, and the
 * invalid-character test. Several tests build trees in a temporary folder and change permission
 * bits. They then run the listing again in an unprivileged child process and compare it with what
 * root sees.
 */
#include "fs/file_probes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "fs/attributes.h"
#include "fs/wildcard.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

namespace duplora {
namespace {

using AddFolder::GetFilesInFolder;
using duplora::testing::BecomeUnprivileged;
using duplora::testing::ChildResult;
using duplora::testing::MakeFiles;
using duplora::testing::OpenToOthers;
using duplora::testing::RunInChild;
using duplora::testing::Snapshot;
using duplora::testing::SnapshotChanges;
using duplora::testing::TempDir;
using duplora::testing::TreeSnapshot;

// "*.*" also matches names with no dot, and letters match without case in any script. "?" matches
// one UTF-8 character, or nothing where it faces a dot or the end of the name.
TEST(MatchesWildcard, FollowsTheFolderListingRules) {
  struct Case {
    std::string name, pattern;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"a.txt", "*.*", true},
      {"README", "*.*", true},
      {".profile", "*.*", true},
      {"a.b.c", "*.*", true},
      {"A.TXT", "*.txt", true},
      {"a.txt", "*.TXT", true},
      {"a.txt.bak", "*.txt", false},
      {"atxt", "*.txt", false},
      {"a.jpeg", "*.jpg", false},
      {"b.jpg", "*.jpg", true},
      {"report.final.doc", "*.doc", true},
      {"abc", "abc.*", true},
      {"abc.def", "abc.*", true},
      {"abcd", "abc.*", false},
      {"a1.txt", "a?.txt", true},
      {"a\xc3\xa9.txt", "a?.txt", true},  // one character
      {"a12.txt", "a?.txt", false},
      // A "?" facing the end of the name or a dot matches nothing; it never takes the dot.
      {"a.do", "*.do?", true},
      {"a.doc", "*.do?", true},
      {"a.docx", "*.do?", false},
      {"a.txt", "a?.txt", true},
      {"a.txt", "a??.txt", true},
      {"ab.txt", "a??.txt", true},
      {"do", "do??", true},
      {"a.b", "a?b", false},
      {"ab", "a?b", false},
      {"do.txt", "do?.*", true},
      {"do", "do?.", true},
      {"dox.txt", "do?.", false},
      // Letters of every script are folded; bytes that are not UTF-8 match only themselves.
      {"y.\xc3\xa9", "*.\xc3\x89", true},                        // é, É
      {"\xc3\x89T\xc3\x89.TXT", "\xc3\xa9t\xc3\xa9.txt", true},  // ÉTÉ, été
      {"\xce\xa3\xce\xbf.txt", "\xcf\x83\xce\x9f.*", true},      // Σο, σΟ
      {"\xd0\x94.txt", "\xd0\xb4.TXT", true},                    // Д, д
      {"\xc3\xa9.txt", "e.txt", false},
      {"raw\xff.txt", "RAW\xff.*", true},
      {"raw\xfe.txt", "raw\xff.txt", false},
      {"raw\xc3.txt", "raw\xc3\x83.txt", false},  // a stray lead byte is not Ã
      {"README", "*.", true},
      {"a.txt", "*.", false},
      {"x.y", "*.y", true},
      {"anything", "*", true},
      {"raw\xff", "*.*", true},
      {"a.b", "***", true},
      {"a", "**.*", true},
      {"a", ".*", false},
      {".a", ".*", true},
      {"name", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " ~ " + c.pattern);
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches);
  }
}

// Letters compare without case, so "_x" sorts first and "a.txt" comes before "ab". Names that are
// otherwise equal then go by bytes, which puts "A.txt" before "a.txt" and "é" after all the ASCII
// names.
TEST(ListingOrderLess, LettersWithoutCaseThenBytes) {
  std::vector<std::string> names = {"b", "\xC3\xA9", "Z", "ab", "a.txt", "B", "A.txt", "_x"};
  std::sort(names.begin(), names.end(), ListingOrderLess);
  EXPECT_EQ(names,
            (std::vector<std::string>{"_x", "A.txt", "a.txt", "ab", "B", "b", "Z", "\xC3\xA9"}));
}

// An empty folder, a folder with only subfolders and a missing folder, with or without a trailing
// separator, all give the single empty element.
TEST(GetFilesInFolder, EmptyFolderGivesTheSingleEmptyElement) {
  TempDir dir;
  dir.MakeDir("empty");
  dir.MakeDir("folders-only/sub");
  for (const char* folder : {"empty", "empty/", "folders-only/", "missing/"}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(GetFilesInFolder(dir / folder, "*.*"), std::vector<std::string>{""});
  }
}

TEST(GetFilesInFolder, ListsMatchingFilesFromIndexOne) {
  TempDir dir;
  const std::string many = dir.MakeDir("many");
  std::vector<std::string> expected = {""};
  for (const auto& path : MakeFiles(many, 101, 1))
    expected.push_back(path.substr(many.size() + 1));
  dir.Write("many/other.txt", "x");
  const auto list = GetFilesInFolder(dir / "many", "*.DAT");
  // Element 0 is the empty string, so 101 files give 102 elements; other.txt does not match
  // "*.DAT".
  EXPECT_EQ(list.size(), 102u);  // indexes 1 to 101
  EXPECT_EQ(list, expected);
}

TEST(GetFilesInFolder, HiddenFilesAndLinksToFilesCountFoldersDoNot) {
  TempDir dir;
  dir.Write("f/.hidden", "x");
  dir.Write("f/b.txt", "x");
  dir.Write("f/C.txt", "x");
  dir.Write("f/raw\xff.txt", "x");  // not UTF-8: kept byte for byte
  dir.MakeDir("f/sub.txt");
  const auto target = dir.Write("elsewhere.txt", "x");
  std::filesystem::create_symlink(target, dir / "f/link.txt");
  std::filesystem::create_symlink(dir / "nothing", dir / "f/dangling.txt");
  std::filesystem::create_directory_symlink(dir / "f/sub.txt", dir / "f/dirlink.txt");
  // A file with mode 0 is still listed. The subfolder, the dangling link and the link to a folder
  // are not.
  ASSERT_EQ(::chmod((dir / "f/C.txt").c_str(), 0), 0);

  EXPECT_EQ(GetFilesInFolder(dir / "f", "*.*"),
            (std::vector<std::string>{"", ".hidden", "b.txt", "C.txt", "link.txt", "raw\xff.txt"}));
  // With "*.txt" only .hidden drops out, and the trailing separator on the folder makes no
  // difference.
  EXPECT_EQ(GetFilesInFolder(dir / "f/", "*.txt"),
            (std::vector<std::string>{"", "b.txt", "C.txt", "link.txt", "raw\xff.txt"}));
}

// A folder that may be read but not searched lists names that do not open as files: they
// are left out, as root is not stopped by the bits and keeps them all.
TEST(GetFilesInFolder, NamesThatDoNotOpenAreLeftOut) {
  TempDir dir;
  dir.Write("locked/a.txt", "a");
  dir.Write("locked/.hidden", "h");
  dir.MakeDir("locked/sub");
  std::filesystem::create_symlink(dir / "open/b.txt", dir / "locked/link.txt");
  dir.Write("open/b.txt", "b");
  dir.Write("open/c.txt", "c");
  OpenToOthers(dir.path());
  // The snapshot is taken before the chmod and compared after the mode is put back, which shows
  // that the listing changed nothing in the tree.
  const TreeSnapshot before = Snapshot(dir.path());
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0444), 0);

  const auto list = [&] {
    std::string out;
    for (const char* folder : {"locked", "open"}) {
      for (const auto& name : GetFilesInFolder(dir / folder, "*.*"))
        out += name + "|";
      out += "\n";
    }
    return out;
  };
  // The child drops privileges so that the permission bits apply to it. A child that cannot drop
  // them returns "root", which fails the check below.
  const ChildResult child = RunInChild([&] { return BecomeUnprivileged() ? list() : "root"; });
  ASSERT_TRUE(child.exited);
  const std::string unprivileged = "|\n|b.txt|c.txt|\n";
  EXPECT_EQ(child.output, unprivileged);
  // In this process the result depends on whether it runs as root: root lists the locked folder's
  // files and link, but never its subfolder.
  EXPECT_EQ(list(), ::geteuid() == 0 ? "|.hidden|a.txt|link.txt|\n|b.txt|c.txt|\n" : unprivileged);
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0755), 0);
  EXPECT_EQ(SnapshotChanges(before, Snapshot(dir.path())), "");
}

TEST(FileProbes, ExistingFileInvalidPathAndAttributes) {
  TempDir dir;
  const auto file = dir.Write("a.txt", "x");
  const auto hidden = dir.Write(".dot", "x");
  const auto locked = dir.Write(".locked", "x");
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  const auto folder = dir.MakeDir("folder");
  const auto hidden_folder = dir.MakeDir(".folder");
  std::filesystem::create_directory_symlink(folder, dir / "folder-link");
  std::filesystem::create_directory_symlink(folder, dir / ".folder-link");
  std::filesystem::create_symlink(dir / "nothing", dir / "dangling");

  struct Case {
    std::string path;
    bool existing_file, invalid;
    int attributes;  // -1: cannot be read
  };
  // The numbers add up: a file is 32 and a folder 16, a dot name adds 2, read-only adds 1 and a
  // link adds 1024. A dangling link therefore gives 1056.
  const std::vector<Case> cases = {
      {file, true, false, 32},
      {hidden, true, false, 34},
      {locked, true, false, 35},
      {folder, false, false, 16},
      {folder + "/", false, false, 16},
      {hidden_folder, false, false, 18},
      {dir / "folder-link", false, false, 1040},
      {dir / ".folder-link", false, false, 1042},
      {dir / "dangling", false, false, 1056},
      {dir / "missing.txt", false, true, -1},
      {dir / "a?.txt", false, true, -1},
      {file + "/inside", false, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Only regular files count as existing files. Folders, links to folders and dangling links are
    // neither existing files nor invalid. Missing paths, wildcards and paths through a file are
    // invalid and have no attributes.
    EXPECT_EQ(AddFolder::IsExistingFile(c.path), c.existing_file);
    EXPECT_EQ(AddFolder::PathIsInvalid(c.path), c.invalid);
    EXPECT_EQ(TryGetAttributes(c.path).value_or(-1), c.attributes);
  }
}

// Control characters include DEL and U+0080 to U+009F. Text that is not UTF-8, such as a Latin-1
// byte or an overlong form, is refused too, while the empty name passes.
TEST(HasInvalidChars, RefusesControlCharactersQuestionMarksAndBrokenText) {
  struct Case {
    std::string name;
    bool invalid;
  };
  const std::vector<Case> cases = {
      {"", false},
      {"Music", false},
      {"caf\xc3\xa9 \xe2\x80\x93 \xe6\x96\x87", false},  // letters and a dash of any script
      {"\xc2\xa0nbsp", false},                           // U+00A0 is past the control range
      {"a?b", true},
      {"tab\t", true},
      {"\x1f", true},
      {"\x7f", true},
      {"\xc2\x96", true},  // U+0096
      {"\xc2\x9f", true},  // U+009F
      {"bad\xe9", true},   // a Latin-1 byte that is not UTF-8
      {"\xc0\xaf", true},  // an overlong form
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AddFolder::HasInvalidChars(c.name), c.invalid);
  }
}

}  // namespace
}  // namespace duplora
