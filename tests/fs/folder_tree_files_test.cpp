#include "fs/folder_tree_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/errors.h"
#include "fs/file_descriptor.h"
#include "fs/path_style.h"
#include "support/fault_tools.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"
#include "support/walk_recorder.h"

namespace duplora::AddFolder {
namespace {

using duplora::testing::ChildResult;
using duplora::testing::MadeTree;
using duplora::testing::MakeFolderTree;
using duplora::testing::RunInChild;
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

// The folder system the walk would have without the one listing: every call the native
// one, each folder listed a second time for its files.
class ListedTwice : public FolderSystem {};

// The native listing reads each folder once for its subfolders and its files; whatever a
// tree holds, it lists what listing each folder again after the walk lists, and tells the
// observer the same, as root and as a user the permission bits stop.
TEST(AddFolderTreeFiles, OneListingPerFolderListsWhatASecondListingWould) {
  TempDir dir;
  const std::string r = dir / "R";
  dir.Write("R/a.txt", "x");
  dir.Write("R/B.TXT", "x");
  dir.Write("R/.plain", "x");
  dir.Write("R/~temp.txt", "x");
  dir.Write("R/raw\xff.txt", "x");
  dir.Write("R/noext", "x");
  dir.Write("R/S/c.txt", "x");
  dir.Write("R/S/T/d.doc", "x");
  dir.Write("R/locked/e.txt", "x");  // read, not searched
  dir.Write("R/closed/f.txt", "x");  // searched, not read
  dir.Write("R/bad?name/g.txt", "x");
  dir.Write("R/ctl\x01/h.txt", "x");
  dir.Write("Out/o.txt", "x");
  dir.MakeDir("R/empty");
  dir.MakeDir("R/S.txt");
  std::filesystem::create_symlink(r + "/a.txt", r + "/link.txt");
  std::filesystem::create_symlink(r + "/gone", r + "/dangling.txt");
  std::filesystem::create_directory_symlink(r + "/S", r + "/0loop");
  std::filesystem::create_directory_symlink(dir / "Out", r + "/out.txt");
  std::filesystem::create_directory_symlink(dir / "Out", r + "/S/again");
  ASSERT_EQ(::mkfifo((r + "/fifo.txt").c_str(), 0600), 0);
  testing::OpenToOthers(dir.path());
  ASSERT_EQ(::chmod((r + "/locked").c_str(), 0555 & ~0111), 0);
  ASSERT_EQ(::chmod((r + "/closed").c_str(), 0111), 0);

  const auto both_ways = [&] {
    std::string out, listed;
    for (const std::string& folder : {r, r + "/S/", dir / "Out"}) {
      for (const char* pattern : {"*.*", "*.txt", "*", "*.", "?.*", "*.TXT"}) {
        std::string ways[2];
        for (int way = 0; way < 2; ++way) {
          ScriptedUi ui;
          WalkRecorder recorder;
          ListedTwice twice;
          Paths entries;
          if (way == 0)
            AddFolderTreeFiles(ui, folder, pattern, entries, FolderSystem::Native(), recorder);
          else
            AddFolderTreeFiles(ui, folder, pattern, entries, twice, recorder);
          for (const auto& entry : entries)
            ways[way] += entry + "\n";
          for (const auto& event : recorder.events)
            ways[way] += "event " + event + "\n";
          ways[way] += std::to_string(ui.calls.size()) + " calls\n";
        }
        if (ways[0] != ways[1])
          out += folder + " " + pattern + ":\n" + ways[0] + "instead of\n" + ways[1];
        listed += ways[0];
      }
    }
    // Not a comparison of two empty listings.
    for (const std::string& path : {r + "/a.txt\n", r + "/raw\xff.txt\n", r + "/link.txt\n",
                                    r + "/out.txt/o.txt\n", r + "/S/T/d.doc\n"}) {
      if (listed.find(path) == std::string::npos)
        out += "never listed: " + path;
    }
    return out;
  };
  EXPECT_EQ(both_ways(), "");
  const ChildResult child =
      RunInChild([&] { return testing::BecomeUnprivileged() ? both_ways() : "root"; });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.output, "");
  ASSERT_EQ(::chmod((r + "/locked").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((r + "/closed").c_str(), 0755), 0);
}

// A folder the walk keeps without listing it, its path being too long, stands among folders
// it listed: each folder still gets its own files, and that one's failure goes to the
// observer as before.
TEST(AddFolderTreeFiles, AFolderTheWalkDidNotListAmongListedOnesGetsItsOwnFiles) {
  TempDir dir;
  const std::string r = dir / "R";
  // R/a/ddd.../ddd.../... down to a folder whose path is too long to open, beside
  // R/b/1/2/... as deep, a file in every folder that can be opened.
  std::vector<std::string> long_names;
  for (std::size_t length = r.size() + 2; length < kMaxPath; length += 201)
    long_names.push_back(std::string(200, 'd'));
  std::vector<FileDescriptor> chain;
  chain.emplace_back(::open(dir.MakeDir("R/a").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const std::string& name : long_names) {
    ASSERT_EQ(::mkdirat(chain.back().get(), name.c_str(), 0755), 0);
    chain.emplace_back(::openat(chain.back().get(), name.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(chain.back());
    const FileDescriptor file(::openat(chain.back().get(), "f.txt", O_WRONLY | O_CREAT, 0644));
    ASSERT_TRUE(file);
  }
  std::string b = "R/b";
  for (std::size_t level = 0; level <= long_names.size() + 1; ++level) {
    dir.Write(b + "/f.txt", "x");
    b += "/" + std::to_string(level);
  }

  std::string ways[2];
  for (int way = 0; way < 2; ++way) {
    ScriptedUi ui;
    WalkRecorder recorder;
    ListedTwice twice;
    Paths entries;
    AddFolderTreeFiles(ui, r, "*.*", entries, way == 0 ? FolderSystem::Native() : twice, recorder);
    for (const auto& entry : entries)
      ways[way] += entry + "\n";
    for (const auto& event : recorder.events)
      ways[way] += "event " + event + "\n";
  }
  EXPECT_EQ(ways[0], ways[1]);
  EXPECT_NE(ways[0].find("files not listed " + r + "/a/"), std::string::npos) << ways[0];
  EXPECT_NE(ways[0].find(dir / b.substr(0, b.rfind('/')) + "/f.txt\n"), std::string::npos);

  for (std::size_t i = long_names.size(); i-- > 0;) {
    ASSERT_EQ(::unlinkat(chain[i + 1].get(), "f.txt", 0), 0);
    chain[i + 1].reset();
    ASSERT_EQ(::unlinkat(chain[i].get(), long_names[i].c_str(), AT_REMOVEDIR), 0);
  }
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
