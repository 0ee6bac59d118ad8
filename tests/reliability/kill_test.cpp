// The program killed in the middle of a large copy: the destination is the old file or the
// new one, never a mix; what is left behind is a temporary file with a recognisable name,
// readable by nobody else, and the next copy to that destination removes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "copy/copy_file.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

namespace duplora {
namespace {

using testing::HoldsPattern;
using testing::RunInChild;
using testing::TempDir;
using testing::TemporaryFilesBelow;
using testing::WritePatternFile;

constexpr std::size_t kMiB = 1u << 20;

// Killed while it fills a file without a name, a copy leaves nothing; while it fills a
// named temporary (where unnamed files are not made), that owner-only file, which the next
// copy to the same destination removes. An old destination stays as it was.
TEST(KilledCopy, LeavesTheOldDestinationAndATemporaryTheNextCopyRemoves) {
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "replacing" : "new");
    TempDir tmp;
    const std::size_t size = 24 * kMiB + 1;
    const std::string source = WritePatternFile(tmp.MakeDir("src") + "/big.bin", size, 1);
    const std::string destination = tmp.MakeDir("d") + "/big.bin";
    if (existing)
      WritePatternFile(destination, 5 * kMiB, 2);
    tmp.Write("d/other.txt", "unrelated");

    // Killed right after the first chunk has been written.
    const auto child = RunInChild([&] {
      Copy::CopyFileChecked(source, destination, false, [] { ::raise(SIGKILL); });
      return std::string("not killed");
    });

    ASSERT_EQ(child.signal, SIGKILL);
    const auto left = TemporaryFilesBelow(tmp / "d");
    if (existing) {
      EXPECT_TRUE(HoldsPattern(destination, 5 * kMiB, 2));
    } else {
      EXPECT_NE(::access(destination.c_str(), F_OK), 0) << "a part-made copy under its name";
    }
    if (!testing::NamedTemporariesOnly()) {
      const std::vector<std::string> names = existing
                                                 ? std::vector<std::string>{"big.bin", "other.txt"}
                                                 : std::vector<std::string>{"other.txt"};
      EXPECT_EQ(testing::Names(tmp / "d"), names);
    } else {
      ASSERT_EQ(left.size(), 1u);
      struct stat st {};
      ASSERT_EQ(::lstat((tmp / "d/" + left[0]).c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_mode & 077, 0u) << "readable or writable by others";
      EXPECT_GE(st.st_size, static_cast<off_t>(Copy::kCopyChunkBytes));
    }

    // A copy to another destination in the same folder leaves it; the next copy to the
    // same destination removes it.
    EXPECT_TRUE(Copy::CopyFileChecked(source, tmp / "d/elsewhere.bin").copied);
    EXPECT_EQ(TemporaryFilesBelow(tmp / "d"), left);
    const auto again = Copy::CopyFileChecked(source, destination);
    EXPECT_TRUE(again.copied) << again.reason;
    EXPECT_TRUE(HoldsPattern(destination, size, 1));
    EXPECT_EQ(TemporaryFilesBelow(tmp / "d"), std::vector<std::string>{});
    EXPECT_EQ(testing::ReadFile(tmp / "d/other.txt"), "unrelated");
  }
}

TEST(KilledCopy, AtAnyMomentTheDestinationIsWholeOldOrWholeNew) {
  TempDir tmp;
  const std::size_t size_a = 16 * kMiB + 5;
  const std::size_t size_b = 12 * kMiB + 9;
  const std::string a = WritePatternFile(tmp.MakeDir("src") + "/a.bin", size_a, 10);
  const std::string b = WritePatternFile(tmp / "src/b.bin", size_b, 11);
  const std::string destination = tmp.MakeDir("d") + "/x.bin";
  Copy::CopyFileChecked(a, destination);
  std::mt19937 random(20240611);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const int delay_ms = std::uniform_int_distribution<int>(1, 120)(random);
    // The child copies the two files over the destination by turns until it is killed.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int turn = 0;; ++turn)
        Copy::CopyFileChecked(turn % 2 == 0 ? b : a, destination);
    }
    ::usleep(static_cast<useconds_t>(delay_ms) * 1000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);

    EXPECT_TRUE(HoldsPattern(destination, size_a, 10) || HoldsPattern(destination, size_b, 11))
        << "a mix after " << delay_ms << " ms";
    EXPECT_LE(TemporaryFilesBelow(tmp / "d").size(), 1u);
    // The next copy of this destination leaves nothing behind.
    ASSERT_TRUE(Copy::CopyFileChecked(a, destination).copied);
    EXPECT_EQ(TemporaryFilesBelow(tmp / "d"), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace duplora
