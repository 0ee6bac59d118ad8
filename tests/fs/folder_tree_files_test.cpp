#include "fs/folder_tree_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/errors.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"
#include "support/walk_recorder.h"

namespace duplora::AddFolder {
namespace {

using duplora::testing::MadeTree;
using duplora::testing::MakeFolderTree;
using duplora::testing::ScriptedUi;
using duplora::testing::TempDir;
using duplora::testing::WalkRecorder;
using Paths = std::vector<std::string>;

// R holds a.txt, b.doc and ~report.doc; R/S holds c.txt and the temporary ~c.txt;
// R/S/T holds d.TXT; R/U holds nothing.
void MakeTree(const TempDir& dir) {
  dir.Write("R/b.doc", "x");
  dir.Write("R/a.txt", "x");
  dir.Write("R/~report.doc", "x");
  dir.Write("R/S/c.txt", "x");
  dir.Write("R/S/~c.txt", "x");
  dir.Write("R/S/T/d.TXT", "x");
  dir.MakeDir("R/U");
}

TEST(AddFolderTreeFiles, ListsTheTreeFolderByFolderWithoutTemporaryFiles) {
  TempDir dir;
  MakeTree(dir);
  const std::string r = dir / "R";
  struct Case {
    const char* name;
    std::string folder, pattern;
    Paths expected;
  };
  const std::vector<Case> cases = {
      {"every file", r, "*.*", {r + "/a.txt", r + "/b.doc", r + "/S/c.txt", r + "/S/T/d.TXT"}},
      {"one extension, any case", r, "*.txt", {r + "/a.txt", r + "/S/c.txt", r + "/S/T/d.TXT"}},
      {"a leading dot in the extension", r, "*..txt", {}},
      {"a folder given with its separator", r + "/S/", "*.*", {r + "/S/c.txt", r + "/S/T/d.TXT"}},
      {"a folder without files below", r + "/U", "*.*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi ui;
    Paths entries = {"already there"};
    AddFolderTreeFiles(ui, c.folder, c.pattern, entries);
    Paths expected = {"already there"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(ui.calls.empty());
  }
}

// A made tree, three levels of many folders: every file once, each folder's files
// together and in name order, the folders level by level.
TEST(AddFolderTreeFiles, ListsEveryFileOfAMadeTreeOnceFolderByFolder) {
  TempDir dir;
  const MadeTree tree = MakeFolderTree(dir / "R", 60, 3, 3);
  ScriptedUi ui;
  Paths entries;
  AddFolderTreeFiles(ui, dir / "R", "*.dat", entries);
  EXPECT_TRUE(ui.calls.empty());

  Paths sorted_entries = entries;
  Paths made = tree.files;
  std::sort(sorted_entries.begin(), sorted_entries.end());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(sorted_entries, made);

  const auto folder_of = [](const std::string& path) { return path.substr(0, path.rfind('/')); };
  std::set<std::string> finished;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i]);
    const std::string before = folder_of(entries[i - 1]);
    const std::string here = folder_of(entries[i]);
    if (before == here) {
      EXPECT_LT(entries[i - 1], entries[i]);
      continue;
    }
    EXPECT_TRUE(finished.insert(before).second) << "files of " << before << " apart";
    EXPECT_LE(std::count(before.begin(), before.end(), '/'),
              std::count(here.begin(), here.end(), '/'));
  }
  EXPECT_EQ(finished.count(folder_of(entries.back())), 0u);
}

TEST(AddFolderTreeFiles, LeavesOutPlainDotFilesOnly) {
  TempDir dir;
  const std::string plain = dir.Write("F/.plain", "x");     // hidden + archive: 34
  const std::string locked = dir.Write("F/.locked", "x");   // read-only too: 35
  const std::string visible = dir.Write("F/visible", "x");  // archive only: 32
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  ASSERT_EQ(::symlink(visible.c_str(), (dir / "F/.link").c_str()), 0);  // link too: 1058
  ASSERT_EQ(::symlink((dir / "gone").c_str(), (dir / "F/dangling").c_str()), 0);
  dir.MakeDir("F/.folder");

  struct Case {
    std::string path;
    bool listed;
  };
  for (const Case& c : std::vector<Case>{{plain, false},
                                         {locked, true},
                                         {visible, true},
                                         {dir / "F/.link", true},
                                         {dir / "F/dangling", false},
                                         {dir / "F/.folder", false},
                                         {dir / "F/missing", false}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsTreeFileToList(c.path), c.listed);
  }

  ScriptedUi ui;
  Paths entries;
  AddFolderTreeFiles(ui, dir / "F", "*.*", entries);
  EXPECT_EQ(entries, (Paths{dir / "F/.link", locked, visible}));
}

// Links to a folder of the tree, sorting before or after it, add none of its files again;
// the files of a folder outside reached through two links come once.
TEST(AddFolderTreeFiles, ListsEveryFileOnceWhateverLinksTheTreeHolds) {
  struct Case {
    std::string link;
    Paths expected;  // below R
  };
  const std::vector<Case> cases = {
      {"0", {"a.txt", "b.doc", "0out/o.txt", "S/c.txt", "S/T/d.TXT"}},
      {"Z", {"a.txt", "b.doc", "S/c.txt", "Zout/o.txt", "S/T/d.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    TempDir dir;
    MakeTree(dir);
    dir.Write("Out/o.txt", "x");
    std::filesystem::create_directory_symlink("S", dir / ("R/" + c.link));
    std::filesystem::create_directory_symlink(dir / "Out", dir / ("R/" + c.link + "out"));
    std::filesystem::create_directory_symlink(dir / "Out", dir / "R/U/out");
    ScriptedUi ui;
    Paths entries;
    AddFolderTreeFiles(ui, dir / "R", "*.*", entries);
    Paths expected;
    for (const auto& path : c.expected)
      expected.push_back(dir / "R/" + path);
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(ui.calls.empty());
  }
}

TEST(AddFolderTreeFiles, EachCallWalksItsOwnCollection) {
  TempDir dir;
  MakeTree(dir);
  ScriptedUi ui;
  Paths entries;
  AddFolderTreeFiles(ui, dir / "R/S", "*.*", entries);
  AddFolderTreeFiles(ui, dir / "R/S/T", "*.*", entries);
  EXPECT_EQ(entries, (Paths{dir / "R/S/c.txt", dir / "R/S/T/d.TXT", dir / "R/S/T/d.TXT"}));
}

// Lists a subfolder the disk cannot have: its name is longer than a name may be, so its
// files cannot be listed.
class UnlistableSubfolder : public FolderSystem {
 public:
  UnlistableSubfolder(std::string parent, std::string name)
      : parent_(std::move(parent)), name_(std::move(name)) {}
  FolderEntry Open(const std::string& folder) override {
    return folder == parent_ + name_ + "/" ? FolderEntry{} : FolderSystem::Open(folder);
  }
  std::vector<std::string> ListSubfolders(const std::string& folder) override {
    if (folder == parent_ + name_ + "/")
      return {};
    std::vector<std::string> names = FolderSystem::ListSubfolders(folder);
    if (folder == parent_)
      names.insert(names.begin(), name_);
    return names;
  }

 private:
  std::string parent_, name_;
};

// A folder whose files cannot be listed ends the listing with its failure, as the window
// reports it; an observer may go on with the next folder instead, and hears of it.
TEST(AddFolderTreeFiles, AFolderWhoseFilesCannotBeListedEndsTheListingUnlessTheObserverGoesOn) {
  TempDir dir;
  MakeTree(dir);
  const std::string r = dir / "R";
  const std::string name(300, 'n');
  UnlistableSubfolder system(r + "/", name);
  const std::string failure = SystemErrorText(ENAMETOOLONG);

  ScriptedUi ui;
  Paths window_way;
  try {
    AddFolderTreeFiles(ui, r, "*.*", window_way, system);
    ADD_FAILURE() << "no failure";
  } catch (const AppError& error) {
    EXPECT_EQ(error.description(), failure);
  }
  EXPECT_EQ(window_way, (Paths{r + "/a.txt", r + "/b.doc"}));  // found before the failure

  WalkRecorder recorder;
  Paths going_on;
  AddFolderTreeFiles(ui, r, "*.*", going_on, system, recorder);
  EXPECT_EQ(going_on, (Paths{r + "/a.txt", r + "/b.doc", r + "/S/c.txt", r + "/S/T/d.TXT"}));
  EXPECT_EQ(recorder.events,
            std::vector<std::string>{"files not listed " + r + "/" + name + "/: " + failure});
  EXPECT_TRUE(ui.calls.empty());
}

}  // namespace
}  // namespace duplora::AddFolder
