// A folder item meets symbolic links and other names of the source below its
// destination: nothing is written through a link, nothing lands in the source or outside
// the destination, and the rest of the folder is still copied.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "copy/copy_item.h"
#include "core/messages.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

namespace duplora::Copy {
namespace {

using duplora::testing::BecomeUnprivileged;
using duplora::testing::OpenToOthers;
using duplora::testing::ReadFile;
using duplora::testing::RunInChild;
using duplora::testing::Snapshot;
using duplora::testing::TempDir;
using duplora::testing::TreeSnapshot;

// An outcome as one line, so a forked child can hand it back.
std::string OutcomeText(const ItemOutcome& outcome) {
  return outcome.copied ? "copied" : outcome.ReportedPath() + ": " + outcome.reason;
}

// The run's tree: a source with a file and two folder levels, a victim folder beside it
// and an empty destination folder.
void MakeTree(const TempDir& tmp) {
  tmp.Write("src/f.txt", "top\n");
  tmp.Write("src/sub/f.txt", "sub\n");
  tmp.Write("src/sub/sub/g.txt", "deep\n");
  tmp.Write("victim/f.txt", "victim\n");
  tmp.Write("victim/keep.txt", "keep\n");
  tmp.MakeDir("d");
}

TEST(FolderCopyLinks, ALinkBelowTheDestinationIsNeverFollowed) {
  struct Case {
    const char* what;
    const char* name;    // below d
    const char* target;  // of the link made there; none: a folder that others may only write
    // The source entries that end up in d; every other entry of the tree stays as it was.
    std::vector<std::string> copied;
    bool item_copied;
  };
  const std::vector<std::string> everything = {"f.txt", "sub", "sub/f.txt", "sub/sub",
                                               "sub/sub/g.txt"};
  const std::vector<Case> cases = {
      {"a link to the source", "sub", "../src", {"f.txt"}, false},
      {"a link to a folder outside", "sub", "../victim", {"f.txt"}, false},
      {"a link to a deeper source folder", "sub", "../src/sub/sub", {"f.txt"}, false},
      {"a dangling link", "sub", "../nowhere", {"f.txt"}, false},
      {"a link to a file where a folder goes", "sub", "../victim/f.txt", {"f.txt"}, false},
      // cp -R users expect the file at its name: the link is replaced, as a rename over it
      // replaces it, and what it led to is not touched.
      {"a link where a file goes", "f.txt", "../victim/f.txt", everything, true},
      {"a folder without read permission is merged", "sub", nullptr, everything, true},
  };
  for (const bool unprivileged : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (unprivileged ? ", unprivileged" : ", as root"));
      TempDir tmp;
      MakeTree(tmp);
      OpenToOthers(tmp.path());
      ::chmod((tmp / "d").c_str(), 0777);
      const std::string at = tmp / "d" + "/" + c.name;
      if (c.target != nullptr) {
        ASSERT_EQ(::symlink(c.target, at.c_str()), 0);
      } else {
        ASSERT_EQ(::mkdir(at.c_str(), 0700), 0);
        ::chmod(at.c_str(), 0333);
      }
      const TreeSnapshot before = Snapshot(tmp.path());
      TreeSnapshot expected = before;
      for (const auto& entry : c.copied) {
        // A folder that was there keeps its own permissions.
        if (!(c.target == nullptr && entry == c.name))
          expected["d/" + entry] = before.at("src/" + entry);
      }

      // In a child, so that a copy that runs away into the source is stopped.
      const auto child = RunInChild(
          [&] {
            if (unprivileged && !BecomeUnprivileged())
              return std::string("cannot drop privileges");
            return OutcomeText(CopyPlannedItem({tmp / "src/", tmp / "d/"}, {}));
          },
          30);

      ASSERT_TRUE(child.exited) << "the copy ran away";
      EXPECT_EQ(child.output, c.item_copied ? "copied" : at + ": " + Text::kDestinationIsLink);
      EXPECT_EQ(Snapshot(tmp.path()), expected);
      EXPECT_EQ(ReadFile(tmp / "src/f.txt"), "top\n");
      EXPECT_EQ(ReadFile(tmp / "victim/f.txt"), "victim\n");
      EXPECT_EQ(ReadFile(tmp / "d/f.txt"), "top\n");
    }
  }
}

TEST(FolderCopyLinks, AFolderSwappedForALinkMidCopyIsNotFollowed) {
  TempDir tmp;
  const std::size_t size = kCopyChunkBytes + 4096;
  testing::WritePatternFile(tmp.MakeDir("src/a") + "/big.bin", size, 7);
  tmp.Write("src/a/small.txt", "small");
  tmp.MakeDir("victim");
  tmp.MakeDir("d");
  const TreeSnapshot source_before = Snapshot(tmp / "src");

  // While the first file of d/a fills, d/a moves away and a link to the victim takes its
  // name: whatever of src/a is still to come goes into the folder the copy entered.
  int swaps = 0;
  ItemHooks hooks;
  hooks.yield = [&] {
    if (swaps++ > 0)
      return;
    std::filesystem::rename(tmp / "d/a", tmp / "d/moved");
    ASSERT_EQ(::symlink("../victim", (tmp / "d/a").c_str()), 0);
  };
  const ItemOutcome outcome = CopyPlannedItem({tmp / "src/", tmp / "d/"}, hooks);

  EXPECT_TRUE(outcome.copied) << outcome.reason;
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(Snapshot(tmp / "victim"), TreeSnapshot{});
  EXPECT_EQ(Snapshot(tmp / "d/moved"), Snapshot(tmp / "src/a"));
  EXPECT_TRUE(testing::HoldsPattern(tmp / "d/moved/big.bin", size, 7));
  EXPECT_EQ(Snapshot(tmp / "src"), source_before);
  const auto destination = Snapshot(tmp / "d");
  ASSERT_EQ(destination.count("a"), 1u);
  EXPECT_EQ(destination.at("a").type, 'l');
}

// Mounts a folder again at another place for as long as it lives.
class BindMount {
 public:
  BindMount(const std::string& from, const std::string& to) : to_(to) {
    if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
      error_ = errno;
  }
  ~BindMount() {
    if (error_ == 0)
      ::umount2(to_.c_str(), MNT_DETACH);
  }
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;
  // The system's text when the mount was refused; empty when it is in place.
  std::string Refused() const { return error_ == 0 ? "" : std::strerror(error_); }

 private:
  std::string to_;
  int error_ = 0;
};

TEST(FolderCopyBindMount, ADestinationReachedThroughABindMountOfTheSourceIsRefused) {
  struct Case {
    const char* what;
    const char* mounted;      // the source folder mounted again
    const char* mount_point;  // where
    const char* destination;  // of the item src/
    std::string reported;     // below tmp
    std::vector<std::string> copied;
  };
  const std::vector<Case> cases = {
      // Nothing is made below the mount: bind/x would be src/sub/x.
      {"a new folder below the mount", "src/sub", "bind", "bind/x/", "bind/x/", {}},
      {"the mount itself", "src", "bind", "bind/", "bind/", {}},
      // Met on the way down: the rest of the item is still copied.
      {"a folder of the destination that is a mount", "src/sub", "d/sub", "d/", "d/sub", {"f.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    MakeTree(tmp);
    tmp.MakeDir(c.mount_point);
    const BindMount mount(tmp / c.mounted, tmp / c.mount_point);
    if (!mount.Refused().empty())
      GTEST_SKIP() << "bind mounts are refused here (" << mount.Refused()
                   << "); the test needs root with the right to mount";
    const TreeSnapshot before = Snapshot(tmp.path());
    TreeSnapshot expected = before;
    for (const auto& entry : c.copied)
      expected["d/" + entry] = before.at("src/" + entry);

    const auto child = RunInChild(
        [&] {
          return OutcomeText(CopyPlannedItem({tmp / "src/", tmp / c.destination}, {}));
        },
        30);

    ASSERT_TRUE(child.exited) << "the copy ran away";
    EXPECT_EQ(child.output, tmp / c.reported + ": " + Text::kInsideSource);
    EXPECT_EQ(Snapshot(tmp.path()), expected);
  }
}

}  // namespace
}  // namespace duplora::Copy
