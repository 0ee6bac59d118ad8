#include "fs/folder_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "core/app_title.h"
#include "core/errors.h"
#include "core/messages.h"
#include "fs/file_descriptor.h"
#include "fs/path_style.h"
#include "fs/wildcard.h"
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
using Folders = std::vector<std::string>;

std::string WalkBox(const std::string& description, int label) {
  return description + "\r\nin Orvelle2021/08/31.AddFolder.GetSubDirectories2016 at line " +
         std::to_string(label) + "\r\rPlease email screenshot of this message to " +
         Text::kSupportEmail;
}

// The tree R with A and B, A holding A1 and A2, B holding B1, A1 holding X, plus files that
// the walk must not report.
std::string MakeExampleTree(const TempDir& dir) {
  for (const char* folder : {"R/A/A1/X", "R/A/A2", "R/B/B1"})
    dir.MakeDir(folder);
  dir.Write("R/file.txt", "f");
  dir.Write("R/A/A1/inner.txt", "f");
  return dir / "R/";
}

Folders Prefixed(const std::string& root, const Folders& relative) {
  Folders out;
  for (const auto& r : relative)
    out.push_back(r.empty() ? root : root + r);
  return out;
}

TEST(GetSubDirectories2016, WalksLevelByLevel) {
  TempDir dir;
  const std::string r = MakeExampleTree(dir);
  ScriptedUi ui;
  Folders folders = {r};
  GetSubDirectories2016(ui, folders, true);

  EXPECT_EQ(folders, Prefixed(r, {"", "A/", "B/", "A/A1/", "A/A2/", "B/B1/", "A/A1/X/"}));
  EXPECT_TRUE(ui.calls.empty());
  // One yield per folder opened (7), per subfolder listed (6), and per found folder moved up
  // a level: 6 into the caller's collection, 4 from the first level, 1 from the second.
  EXPECT_EQ(ui.do_events_count, 7 + 6 + 6 + 4 + 1);
}

TEST(GetSubDirectories2016, FolderWithoutSubfoldersAndRecurseFalse) {
  TempDir dir;
  const std::string r = MakeExampleTree(dir);
  dir.MakeDir("Empty");
  dir.Write("Empty/only-a-file", "x");
  ScriptedUi ui;

  Folders empty = {dir / "Empty/"};
  GetSubDirectories2016(ui, empty, true);
  EXPECT_EQ(empty, Folders{dir / "Empty/"});
  EXPECT_EQ(ui.do_events_count, 1);  // opened once, nothing listed, nothing moved up

  Folders shallow = {r};
  GetSubDirectories2016(ui, shallow, false);
  EXPECT_EQ(shallow, Prefixed(r, {"", "A/", "B/"}));
  EXPECT_TRUE(ui.calls.empty());
}

// Made trees, wide and deep: every folder once, level by level, and each level grouped by
// parent in the order the parents were found.
TEST(GetSubDirectories2016, FindsEveryFolderOfAMadeTreeInLevelOrder) {
  struct Case {
    int folders;
    int files_per_folder;
    int fan_out;
  };
  for (const Case& c : {Case{40, 2, 3}, Case{300, 1, 2}, Case{12, 0, 1}}) {
    SCOPED_TRACE(std::to_string(c.folders) + " folders, fan-out " + std::to_string(c.fan_out));
    TempDir dir;
    const MadeTree tree = MakeFolderTree(dir / "R", c.folders, c.files_per_folder, c.fan_out);
    const std::string r = dir / "R/";
    ScriptedUi ui;
    Folders folders = {r};
    GetSubDirectories2016(ui, folders, true);
    EXPECT_TRUE(ui.calls.empty());

    std::set<std::string> expected = {r};
    for (const auto& folder : tree.folders)
      expected.insert(folder + "/");
    EXPECT_EQ(std::set<std::string>(folders.begin(), folders.end()), expected);
    ASSERT_EQ(folders.size(), expected.size());

    std::map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < folders.size(); ++i)
      position[folders[i]] = i;
    const auto depth = [](const std::string& folder) {
      return std::count(folder.begin(), folder.end(), '/');
    };
    const auto parent_position = [&](const std::string& folder) {
      return position.at(folder.substr(0, folder.rfind('/', folder.size() - 2) + 1));
    };
    for (std::size_t i = 2; i < folders.size(); ++i) {
      SCOPED_TRACE(folders[i]);
      EXPECT_LE(depth(folders[i - 1]), depth(folders[i]));
      if (depth(folders[i - 1]) == depth(folders[i])) {
        EXPECT_LE(parent_position(folders[i - 1]), parent_position(folders[i]));
      }
    }
  }
}

TEST(GetSubDirectories2016, LeavesOutNamesItCannotHandleWithTheirSubtrees) {
  struct Case {
    std::string name;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"tab\there", false},   {"bell\x07", false},
      {"what?", false},       {"del\x7f", false},
      {"c1\xc2\x85", false},   // U+0085, a control character
      {"raw\xff\xfe", false},  // not UTF-8: counts as "?"
      {".hidden", true},      {"...", true},
      {"caf\xc3\xa9", true},  {"\xe6\x96\x87\xe5\xad\x97", true},  // letters of another script
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.MakeDir("R/" + c.name + "/deeper");
    dir.MakeDir("R/sibling");
    const std::string r = dir / "R/";
    ScriptedUi ui;
    Folders folders = {r};
    GetSubDirectories2016(ui, folders, true);
    Folders expected = {r};
    if (c.taken) {
      Folders level = {c.name + "/", "sibling/"};
      std::sort(level.begin(), level.end(), ListingOrderLess);
      expected = Prefixed(r, {"", level[0], level[1], c.name + "/deeper/"});
    } else {
      expected = Prefixed(r, {"", "sibling/"});
    }
    EXPECT_EQ(folders, expected);
    EXPECT_TRUE(ui.calls.empty());
  }
}

// The observer hears of each folder left out by name, with the rule, and of nothing else;
// the walk takes the same folders as without it.
TEST(GetSubDirectories2016, TellsTheObserverWhichRuleLeftEachFolderOut) {
  TempDir dir;
  const std::vector<std::pair<std::string, std::string>> left_out = {
      {"bell\x07", "control character"},
      {"c1\xc2\x85", "control character"},
      {"what?", "question mark"},
      {"lat\xe9", "not UTF-8"},
  };
  for (const auto& [name, rule] : left_out)
    dir.MakeDir("R/" + name + "/deeper");
  dir.MakeDir("R/ok/w?x");
  dir.MakeDir("R/caf\xc3\xa9");
  const std::string r = dir / "R/";

  ScriptedUi ui;
  WalkRecorder recorder;
  Folders folders = {r};
  GetSubDirectories2016(ui, folders, true, FolderSystem::Native(), recorder);
  Folders quiet = {r};
  GetSubDirectories2016(ui, quiet, true);

  EXPECT_EQ(folders, quiet);
  EXPECT_EQ(folders, Prefixed(r, {"", "caf\xc3\xa9/", "ok/"}));
  std::vector<std::string> expected;
  for (const auto& [name, rule] : left_out)
    expected.push_back("left out " + r + name + "/: " + rule);
  expected.push_back("left out " + r + "ok/w?x/: question mark");
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> events = recorder.events;
  std::sort(events.begin(), events.end());  // listing order is the walk's business
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(ui.calls.empty());
}

TEST(GetSubDirectories2016, LinksBackIntoTheWalkEndIt) {
  TempDir dir;
  dir.MakeDir("R/A/deep");
  dir.MakeDir("R/B");
  dir.MakeDir("Outside/O1");
  const std::string r = dir / "R/";
  std::filesystem::create_directory_symlink(dir / "R", dir / "R/A/up");         // an ancestor
  std::filesystem::create_directory_symlink(dir / "R/B", dir / "R/A/side");     // reached before
  std::filesystem::create_directory_symlink(dir / "Outside", dir / "R/B/out");  // not reached
  std::filesystem::create_directory_symlink(dir / "R/B", dir / "Outside/O1/back");

  ScriptedUi ui;
  Folders folders = {r};
  GetSubDirectories2016(ui, folders, true);
  EXPECT_EQ(folders, Prefixed(r, {"", "A/", "B/", "A/deep/", "B/out/", "B/out/O1/"}));
  EXPECT_TRUE(ui.calls.empty());

  // A folder given twice is walked twice, a link in it judged the same both times.
  Folders twice = {r, r};
  GetSubDirectories2016(ui, twice, false);
  EXPECT_EQ(twice, Prefixed(r, {"", "", "A/", "B/", "A/", "B/"}));
  Folders b_twice = {r + "B/", r + "B/"};
  GetSubDirectories2016(ui, b_twice, true);
  EXPECT_EQ(b_twice, Prefixed(r, {"B/", "B/", "B/out/", "B/out/", "B/out/O1/", "B/out/O1/"}));
}

// Links to a folder inside the tree are never followed, whatever their names: the folder
// is walked once, in its own place, however the links sort against it.
TEST(GetSubDirectories2016, LinksIntoTheTreeAreNotFollowedWhateverTheirNames) {
  const std::vector<std::pair<std::string, std::string>> link_names = {
      {"0", "1"}, {"Y", "Z"}, {"0", "Z"}, {"a", "b"}};
  for (const auto& [first, second] : link_names) {
    SCOPED_TRACE(first + " and " + second);
    TempDir dir;
    dir.MakeDir("R/A/A1/X");
    dir.MakeDir("R/B");
    const std::string r = dir / "R/";
    // Two equal links to the sibling A, one written as the walk's own path, one relative,
    // and one to a folder a level deeper.
    std::filesystem::create_directory_symlink(dir / "R/A", dir / ("R/" + first));
    std::filesystem::create_directory_symlink("A", dir / ("R/" + second));
    std::filesystem::create_directory_symlink("../A/A1", dir / "R/B/deeper");

    ScriptedUi ui;
    Folders folders = {r};
    GetSubDirectories2016(ui, folders, true);
    EXPECT_EQ(folders, Prefixed(r, {"", "A/", "B/", "A/A1/", "A/A1/X/"}));
    EXPECT_TRUE(ui.calls.empty());

    Folders shallow = {r};
    GetSubDirectories2016(ui, shallow, false);
    EXPECT_EQ(shallow, Prefixed(r, {"", "A/", "B/"}));
    // Given its own folder through a link, the walk judges by real paths all the same.
    std::filesystem::create_directory_symlink(dir / "R", dir / "R-link");
    Folders through_link = {dir / "R-link/"};
    GetSubDirectories2016(ui, through_link, true);
    EXPECT_EQ(through_link, Prefixed(dir / "R-link/", {"", "A/", "B/", "A/A1/", "A/A1/X/"}));
  }
}

// A link to a folder outside the tree is followed once, where the walk meets it first: a
// second link to it, or a link back to a folder already walked, is not followed, and below a
// followed link no folder that is walked elsewhere comes again.
TEST(GetSubDirectories2016, LinksOutOfTheTreeAreFollowedOnce) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> links;  // in R, to a folder of dir
    Folders expected;                                        // below R
  };
  const std::vector<Case> cases = {
      {"one link", {{"out", "Outside"}}, {"", "A/", "out/", "out/O1/", "out/O1/deep/"}},
      {"two links, the first one listed is followed",
       {{"p", "Outside"}, {"q", "Outside"}},
       {"", "A/", "p/", "p/O1/", "p/O1/deep/"}},
      {"two links, one listed before the tree's folder",
       {{"Z", "Outside"}, {"0", "Outside"}},
       {"", "0/", "A/", "0/O1/", "0/O1/deep/"}},
      {"a link at a lower level comes second",
       {{"A/m", "Outside"}, {"z", "Outside"}},
       {"", "A/", "z/", "z/O1/", "z/O1/deep/"}},
      {"links to a folder and to a folder in it",
       {{"p", "Outside"}, {"q", "Outside/O1"}},
       {"", "A/", "p/", "q/", "q/deep/"}},
      {"the same, named the other way round",
       {{"q", "Outside"}, {"p", "Outside/O1"}},
       {"", "A/", "p/", "q/", "p/deep/"}},
      {"a link to the folder holding the tree",
       {{"up", ""}},
       {"", "A/", "up/", "up/Outside/", "up/Outside/O1/", "up/Outside/O1/deep/"}},
      {"a link to the folder holding the tree and one out of it",
       {{"up", ""}, {"out", "Outside"}},
       {"", "A/", "out/", "up/", "out/O1/", "out/O1/deep/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.MakeDir("R/A");
    dir.MakeDir("Outside/O1/deep");
    std::filesystem::create_directory_symlink(dir / "R/A", dir / "Outside/O1/back");
    for (const auto& [name, target] : c.links)
      std::filesystem::create_directory_symlink(target.empty() ? dir.path() : dir / target,
                                                dir / ("R/" + name));
    const std::string r = dir / "R/";
    ScriptedUi ui;
    Folders folders = {r};
    GetSubDirectories2016(ui, folders, true);
    EXPECT_EQ(folders, Prefixed(r, c.expected));
    EXPECT_TRUE(ui.calls.empty());
  }
}

TEST(GetSubDirectories2016, VanishedFolderLeavesTheCollection) {
  TempDir dir;
  dir.MakeDir("R/A/A1");
  dir.MakeDir("R/B/B1");
  dir.MakeDir("R/C/C1");
  const std::string r = dir / "R/";

  // C vanishes while R's subfolders are listed: as a later entry of its level it is removed
  // quietly by the listing rule, and its subtree is never seen.
  {
    ScriptedUi ui;
    ui.on_do_events = [&] {
      if (ui.do_events_count == 2)
        std::filesystem::remove_all(dir / "R/C");
    };
    Folders folders = {r};
    GetSubDirectories2016(ui, folders, true);
    EXPECT_EQ(folders, Prefixed(r, {"", "A/", "B/", "A/A1/", "B/B1/"}));
    EXPECT_TRUE(ui.calls.empty());
  }
  // The caller's own folder vanishes between opening and listing: it leaves the collection.
  {
    ScriptedUi ui;
    ui.on_do_events = [&] { std::filesystem::remove_all(dir / "R"); };
    Folders folders = {r};
    GetSubDirectories2016(ui, folders, true);
    EXPECT_TRUE(folders.empty());
    EXPECT_TRUE(ui.calls.empty());
  }
  // Already gone when the walk starts: before the first listing a failure is reported in the
  // walk's own box (application title, exclamation), and the listing then removes it.
  {
    ScriptedUi ui;
    Folders folders = {dir / "gone/", dir / "gone2/"};
    GetSubDirectories2016(ui, folders, true);
    EXPECT_TRUE(folders.empty());
    const std::string missing = SystemErrorText(ENOENT);
    ASSERT_EQ(ui.calls.size(), 2u);
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::string>{WalkBox(missing, 110), WalkBox(missing, 114)}));
    for (const auto& call : ui.calls) {
      EXPECT_EQ(call.title, ApplicationTitle());
      EXPECT_EQ(call.style, 48);
    }
  }
}

// Answers from a table where the test says so, and from the disk otherwise.
class FakeFolderSystem : public FolderSystem {
 public:
  std::map<std::string, int> attributes;
  std::map<std::string, AppError> listing_failures;
  std::map<std::string, std::vector<std::string>> listings;
  std::vector<std::string> listed;

  FolderEntry Open(const std::string& folder) override {
    FolderEntry entry;
    if (listings.count(folder) == 0)
      entry = FolderSystem::Open(folder);
    entry.is_root = folder == "/";
    const auto a = attributes.find(folder);
    if (a != attributes.end())
      entry.attributes = a->second;
    return entry;
  }
  std::vector<std::string> ListSubfolders(const std::string& folder) override {
    listed.push_back(folder);
    const auto failure = listing_failures.find(folder);
    if (failure != listing_failures.end())
      throw failure->second;
    const auto fake = listings.find(folder);
    if (fake != listings.end())
      return fake->second;
    return FolderSystem::ListSubfolders(folder);
  }
};

TEST(GetSubDirectories2016, RefusedListingRemovesTheFolderAndGoesOn) {
  TempDir dir;
  for (const char* folder : {"R/A/A1", "R/B/B1", "R/C/C1", "R/D/D1"})
    dir.MakeDir(folder);
  const std::string r = dir / "R/";
  FakeFolderSystem system;
  system.listing_failures.emplace(r + "B/", AppError(70, "Permission denied"));
  system.listing_failures.emplace(r + "C/", AppError(76, "Path not found"));
  system.listing_failures.emplace(r + "D/", AppError(75, "Input/output error"));

  ScriptedUi ui;
  Folders folders = {r};
  GetSubDirectories2016(ui, folders, true, system);
  // B and C leave; D fails otherwise and stays, unexplored; the walk goes on past all three.
  EXPECT_EQ(folders, Prefixed(r, {"", "A/", "D/", "A/A1/"}));
  EXPECT_TRUE(ui.calls.empty());

  // The caller's own folder refused, even as the first entry: removed, no box.
  system.listing_failures.emplace(r, AppError(70, "Permission denied"));
  Folders own = {r};
  GetSubDirectories2016(ui, own, true, system);
  EXPECT_TRUE(own.empty());
  EXPECT_TRUE(ui.calls.empty());
}

// Every folder that cannot be opened or listed is told to the observer, which shows the
// warning boxes in place of the walk; the collection comes out as with the boxes.
TEST(GetSubDirectories2016, TellsTheObserverOfEveryFolderItCannotList) {
  TempDir dir;
  for (const char* folder : {"R/A/A1", "R/B/B1", "R/C/C1", "R/D/D1"})
    dir.MakeDir(folder);
  const std::string r = dir / "R/";
  FakeFolderSystem system;
  system.listing_failures.emplace(r + "B/", AppError(70, "Permission denied"));
  system.listing_failures.emplace(r + "C/", AppError(76, "Path not found"));
  system.listing_failures.emplace(r + "D/", AppError(75, "Input/output error"));
  ScriptedUi ui;
  WalkRecorder recorder;
  Folders folders = {r};
  GetSubDirectories2016(ui, folders, true, system, recorder);
  EXPECT_EQ(folders, Prefixed(r, {"", "A/", "D/", "A/A1/"}));
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"not listed " + r + "B/: Permission denied",
                                      "not listed " + r + "C/: Path not found",
                                      "not listed " + r + "D/: Input/output error"}));

  // Gone before the walk starts: the first failures are the observer's warnings (the window
  // shows them in boxes), the listing rule then removes both folders.
  WalkRecorder gone;
  Folders missing = {dir / "gone/", dir / "gone2/"};
  GetSubDirectories2016(ui, missing, true, FolderSystem::Native(), gone);
  EXPECT_TRUE(missing.empty());
  const std::string text = SystemErrorText(ENOENT);
  EXPECT_EQ(gone.events,
            (std::vector<std::string>{
                "warning 110 " + dir / "gone/: " + text, "warning 114 " + dir / "gone/: " + text,
                "not listed " + dir / "gone/: " + text, "not listed " + dir / "gone2/: " + text}));
  EXPECT_TRUE(ui.calls.empty());
}

TEST(GetSubDirectories2016, RefusedListingOnTheRealFileSystem) {
  // Permission bits do not stop root, so the walk runs in a child without privileges.
  TempDir dir;
  dir.MakeDir("R/A/A1");
  dir.MakeDir("R/Locked/Inside");
  dir.MakeDir("R/Z");
  const std::string r = dir / "R/";
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((dir / "R/Locked").c_str(), 0), 0);

  const Folders expected = Prefixed(r, {"", "A/", "Z/", "A/A1/"});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(2);
    ScriptedUi ui;
    Folders folders = {r};
    GetSubDirectories2016(ui, folders, true);
    ::_exit(folders == expected && ui.calls.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong collection, 2: could not drop privileges";
}

TEST(GetSubDirectories2016, HiddenSystemFoldersAreShieldedExceptTheRoot) {
  TempDir dir;
  for (const char* folder : {"R/S22/in", "R/S1046/in", "R/H18/in", "R/H54/in"}) {
    dir.MakeDir(folder);
  }
  const std::string r = dir / "R/";
  FakeFolderSystem system;
  system.attributes = {{r + "S22/", 22}, {r + "S1046/", 1046}, {r + "H18/", 18}, {r + "H54/", 54}};
  ScriptedUi ui;
  Folders folders = {r};
  GetSubDirectories2016(ui, folders, true, system);
  EXPECT_EQ(folders, Prefixed(r, {"", "H18/", "H54/", "H18/in/", "H54/in/"}));

  // A shielded folder given by the caller stays in the collection but is not listed.
  system.listed.clear();
  Folders given = {r + "S22/"};
  GetSubDirectories2016(ui, given, true, system);
  EXPECT_EQ(given, Folders{r + "S22/"});
  EXPECT_TRUE(system.listed.empty());

  // The root is listed whatever its attributes say.
  FakeFolderSystem root_system;
  root_system.listings = {{"/", {"x", "y"}}, {"/x/", {}}, {"/y/", {}}};
  root_system.attributes = {{"/", 22}, {"/x/", 22}};
  Folders root = {"/"};
  GetSubDirectories2016(ui, root, true, root_system);
  EXPECT_EQ(root, (Folders{"/", "/y/"}));
  EXPECT_TRUE(ui.calls.empty());
}

// Makes `base`/`names...` one level at a time through directory handles, so that paths
// beyond the system's limit can be built and taken down again.
class DeepChain {
 public:
  DeepChain(const std::string& base, const std::vector<std::string>& names) : names_(names) {
    fds_.emplace_back(::open(base.c_str(), O_RDONLY | O_DIRECTORY));
    for (const auto& name : names_) {
      ::mkdirat(fds_.back().get(), name.c_str(), 0755);
      fds_.emplace_back(::openat(fds_.back().get(), name.c_str(), O_RDONLY | O_DIRECTORY));
    }
  }
  ~DeepChain() {
    for (std::size_t i = names_.size(); i-- > 0;) {
      fds_[i + 1].reset();
      ::unlinkat(fds_[i].get(), names_[i].c_str(), AT_REMOVEDIR);
    }
  }
  bool ok() const {
    for (const auto& fd : fds_) {
      if (!fd)
        return false;
    }
    return true;
  }

 private:
  std::vector<std::string> names_;
  std::vector<FileDescriptor> fds_;
};

TEST(GetSubDirectories2016, PathOfMaximumLengthIsFoundButNotEntered) {
  TempDir dir;
  const std::string r = dir / "R/";
  dir.MakeDir("R");
  // Levels of 200 characters, the last one sized so that its path with "/" is kMaxPath long.
  std::vector<std::string> names;
  std::size_t length = r.size();
  while (kMaxPath - length > 201 + 1) {
    names.push_back(std::string(200, 'd'));
    length += 201;
  }
  names.push_back(std::string(kMaxPath - length - 1, 'e'));
  std::string deepest = r;
  for (const auto& name : names)
    deepest += name + "/";
  ASSERT_EQ(deepest.size(), kMaxPath);
  names.push_back("beyond");
  DeepChain chain(dir / "R", names);
  ASSERT_TRUE(chain.ok());

  ScriptedUi ui;
  Folders folders = {r};
  GetSubDirectories2016(ui, folders, true);
  ASSERT_EQ(folders.size(), names.size());  // R and every level down to the deepest
  EXPECT_EQ(folders.back(), deepest);
  EXPECT_TRUE(ui.calls.empty());

  // The observer hears that the walk does not go below the deepest.
  WalkRecorder recorder;
  Folders told = {r};
  GetSubDirectories2016(ui, told, true, FolderSystem::Native(), recorder);
  EXPECT_EQ(told, folders);
  EXPECT_EQ(recorder.events, std::vector<std::string>{"left out " + deepest + ": path too long"});
  EXPECT_TRUE(ui.calls.empty());
}

// A folder whose path is too long even to be opened is still appended, after a box from
// each level above it that tests it: one per level, not one per walk.
TEST(GetSubDirectories2016, PathTooLongToOpenGivesOneBoxPerLevelAboveIt) {
  TempDir dir;
  const std::string r = dir / "R/";
  dir.MakeDir("R");
  std::vector<std::string> names;
  std::string deepest = r;
  while (deepest.size() < kMaxPath - 240) {
    names.push_back(std::string(200, 'd'));
    deepest += names.back() + "/";
  }
  names.push_back(std::string(250, 'e'));
  deepest += names.back() + "/";
  ASSERT_GT(deepest.size(), kMaxPath + 1);  // beyond what the system opens
  DeepChain chain(dir / "R", names);
  ASSERT_TRUE(chain.ok());

  ScriptedUi ui;
  Folders folders = {r};
  GetSubDirectories2016(ui, folders, true);
  ASSERT_EQ(folders.size(), names.size() + 1);  // R, every level and the deepest
  EXPECT_EQ(folders.back(), deepest);
  EXPECT_EQ(ui.MessageTexts(),
            std::vector<std::string>(names.size(), WalkBox(SystemErrorText(ENAMETOOLONG), 154)));
  for (const auto& call : ui.calls) {
    EXPECT_EQ(call.title, ApplicationTitle());
    EXPECT_EQ(call.style, 48);
  }

  // Without recursion only the direct subfolders are tested, by one level.
  Folders level = {deepest.substr(0, deepest.size() - names.back().size() - 1)};
  ScriptedUi one;
  GetSubDirectories2016(one, level, false);
  EXPECT_EQ(level.back(), deepest);
  EXPECT_EQ(one.MessageTexts(),
            std::vector<std::string>{WalkBox(SystemErrorText(ENAMETOOLONG), 154)});
}

}  // namespace
}  // namespace duplora::AddFolder
