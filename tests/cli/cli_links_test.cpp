// duplora-cli copying a folder into a destination that holds a symbolic link or reaches
// the source through a bind mount, run from the folder the tree is in, as a user types it.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "cli/cli_runner.h"
#include "core/messages.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::testing {
namespace {

// mkdir -p src/sub d; echo top > src/f.txt; echo sub > src/sub/f.txt
void MakeTree(const TempDir& tmp) {
  tmp.Write("src/f.txt", "top\n");
  tmp.Write("src/sub/f.txt", "sub\n");
  tmp.MakeDir("d");
}

TEST(CliLinks, ALinkInTheDestinationIsReportedAndTheRestIsCopied) {
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("jobs ") + jobs);
    TempDir tmp;
    MakeTree(tmp);
    ASSERT_EQ(::symlink("../src", (tmp / "d/sub").c_str()), 0);
    const TreeSnapshot before = Snapshot(tmp.path());

    const CliResult result = RunCli({"-j", jobs, "-s", "src", "-d", "d"}, tmp.path());

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "duplora-cli: d/sub: " + std::string(Text::kDestinationIsLink) + "\n");
    TreeSnapshot expected = before;
    expected["d/f.txt"] = before.at("src/f.txt");
    EXPECT_EQ(Snapshot(tmp.path()), expected);
    EXPECT_EQ(ReadFile(tmp / "src/f.txt"), "top\n");
  }
}

TEST(CliLinks, ADestinationInsideTheSourceThroughABindMountIsRefused) {
  TempDir tmp;
  MakeTree(tmp);
  tmp.MakeDir("bind");
  // mount --bind src/sub bind
  if (::mount((tmp / "src/sub").c_str(), (tmp / "bind").c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "bind mounts are refused here (" << std::strerror(errno)
                 << "); the test needs root with the right to mount";
  tmp.MakeDir("bind/x");
  const TreeSnapshot before = Snapshot(tmp.path());

  CliCall call{{"-s", "src", "-d", "bind/x"}, tmp.path(), {}, 30};
  const CliResult result = RunCli(call);
  const TreeSnapshot after = Snapshot(tmp.path());
  ::umount2((tmp / "bind").c_str(), MNT_DETACH);

  ASSERT_FALSE(result.timed_out) << "the copy ran away";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "duplora-cli: bind/x/: " + std::string(Text::kInsideSource) + "\n");
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace duplora::testing
