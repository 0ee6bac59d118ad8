// The folder faults of the test tools: each refuses new entries for the reason it names,
// only in the child that made it, and snapshots tell what changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::testing {
namespace {

TEST(FolderFaults, EachRefusesNewEntriesForItsReasonAndOnlyInTheChild) {
  struct Case {
    const char* name;
    FolderFault fault;
    int error;
  };
  const std::vector<Case> cases = {
      {"read-only folder", FolderFault::kReadOnlyFolder, EACCES},
      {"read-only file system", FolderFault::kReadOnlyMount, EROFS},
      {"no inodes left", FolderFault::kNoInodes, ENOSPC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const std::string d = tmp.MakeDir("d");
    tmp.Write("d/keep.txt", "kept");
    OpenToOthers(tmp.path());
    ::chmod(d.c_str(), 0777);
    const auto child = RunInChild([&] {
      if (const std::string refused = MakeFolderFault(c.fault, d); !refused.empty())
        return "skip: " + refused;
      if (!BecomeUnprivileged())
        return std::string("cannot drop privileges");
      return ::mkdir((d + "/new").c_str(), 0777) == 0 ? std::string("made")
                                                      : SystemErrorText(errno);
    });
    ASSERT_TRUE(child.exited) << child.signal;
    if (child.output.rfind("skip: ", 0) == 0)
      GTEST_SKIP() << c.name << ": " << child.output.substr(6);
    EXPECT_EQ(child.output, SystemErrorText(c.error));
    // Out here the folder is the plain one again (a read-only one keeps its bits).
    if (c.fault != FolderFault::kReadOnlyFolder) {
      EXPECT_EQ(Names(d), std::vector<std::string>{"keep.txt"});
      EXPECT_EQ(::mkdir((d + "/new").c_str(), 0777), 0);
    }
  }
}

TEST(FolderFaults, SnapshotChangesNameWhatWasMadeChangedAndLost) {
  TempDir tmp;
  tmp.Write("r/same.txt", "same");
  tmp.Write("r/edited.txt", "before");
  tmp.Write("r/gone/inner.txt", "x");
  const auto before = Snapshot(tmp / "r");
  EXPECT_EQ(SnapshotChanges(before, before), "");
  tmp.Write("r/edited.txt", "after");
  std::filesystem::remove_all(tmp / "r/gone");
  tmp.Write("r/new/file.txt", "new");
  ::chmod((tmp / "r/same.txt").c_str(), 0604);
  EXPECT_EQ(SnapshotChanges(before, Snapshot(tmp / "r")),
            "changed edited.txt\nlost gone\nlost gone/inner.txt\nmade new\nmade "
            "new/file.txt\nchanged same.txt\n");
}

}  // namespace
}  // namespace duplora::testing
