// Copies made sure of before they take their place: flushed, read back and compared.
//
// This program stands in for posix_fadvise and pread, to change a copy between its write
// and its read-back, or to fail the read-back, and for fsync, to see which folders are
// flushed when (and fail one).
#include "copy/copy_checks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "copy/copy_file.h"
#include "copy/folder_copy.h"
#include "copy/plan_run.h"
#include "copy/source_folders.h"
#include "core/errors.h"
#include "core/messages.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

namespace duplora::Copy {
namespace {

// The stood-in calls act on a copy after its pages are dropped: left as written, one byte changed
// before the read-back, or the read-back failing.
enum class ReadBack { kAsWritten, kOneByteChanged, kFails };
ReadBack read_back = ReadBack::kAsWritten;
int dropped_fd = -1;  // the copy whose pages were dropped last
// Counts each POSIX_FADV_DONTNEED since the last Armed; the tests expect one for each verified
// file.
int drops = 0;

// Folder flushes, when watched: each folder's path with the names it held then.
std::mutex flushes_mutex;
// Atomic because fsync may run on several jobs' threads at once; flushed and failing_flush are
// only touched under flushes_mutex.
std::atomic<bool> watch_flushes{false};
// Each folder maps to one listing per flush, so a folder flushed twice shows two listings.
std::map<std::string, std::vector<std::vector<std::string>>> flushed;
std::string failing_flush;  // a folder whose flush fails with EIO

}  // namespace
}  // namespace duplora::Copy

// Only folders are recorded, and only while watched; the folder's path comes from its
// /proc/self/fd link, and its listing is taken before the real flush.
extern "C" int fsync(int fd) {
  using namespace duplora::Copy;
  struct stat st;
  if (watch_flushes && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink writes no terminating NUL, so the string is built from the returned length.
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    const std::string folder(path, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::lock_guard lock(flushes_mutex);
    flushed[folder].push_back(duplora::testing::Names(folder));
    // The failing flush is still recorded, so it counts as that folder's one flush.
    if (folder == failing_flush) {
      errno = EIO;
      return -1;
    }
  }
  // Going straight to the system call keeps this from calling itself.
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

// A drop marks fd as the copy being verified; in kOneByteChanged the byte at offset 4097 has bit
// 0x20 flipped on disk, so 0x41 reads back as 0x61. Every file in these tests is longer than 4097
// bytes.
extern "C" int posix_fadvise(int fd, off_t offset, off_t length, int advice) noexcept {
  using namespace duplora::Copy;
  if (advice == POSIX_FADV_DONTNEED) {
    ++drops;
    dropped_fd = fd;
    if (read_back == ReadBack::kOneByteChanged) {
      char byte = 0;
      ::syscall(SYS_pread64, fd, &byte, 1, 4097);
      byte = static_cast<char>(byte ^ 0x20);
      ::syscall(SYS_pwrite64, fd, &byte, 1, 4097);
    }
  }
  // posix_fadvise reports failure by returning the error number, not -1, so errno is returned.
  return ::syscall(SYS_fadvise64, fd, offset, length, advice) == 0 ? 0 : errno;
}

// Only reads on the copy last dropped fail, so reading the source still works.
extern "C" ssize_t pread(int fd, void* data, size_t size, off_t offset) {
  using namespace duplora::Copy;
  if (read_back == ReadBack::kFails && fd == dropped_fd) {
    errno = EIO;
    return -1;
  }
  return ::syscall(SYS_pread64, fd, data, size, offset);
}

namespace duplora::Copy {
namespace {

using duplora::testing::HoldsPattern;
using duplora::testing::Names;
using duplora::testing::TempDir;
using duplora::testing::TemporaryFilesBelow;
using duplora::testing::WritePatternFile;

// Sets the read-back mode and clears the counters for one copy; the destructor restores kAsWritten
// so later reads in the test see the real file.
struct Armed {
  explicit Armed(ReadBack how) {
    read_back = how;
    drops = 0;
    dropped_fd = -1;
  }
  ~Armed() { read_back = ReadBack::kAsWritten; }
};

TEST(CopyChecks, AVerifiedCopyTakesItsPlaceOnlyWhenItReadsBackTheSame) {
  struct Case {
    const char* what;
    ReadBack how;
    std::string reason;  // empty: copied
  };
  const std::vector<Case> cases = {
      {"the same", ReadBack::kAsWritten, ""},
      {"a byte changed", ReadBack::kOneByteChanged, Text::kDidNotVerify},
      {"the read fails", ReadBack::kFails, SystemErrorText(EIO)},
  };
  // Larger than one read-back buffer.
  const std::size_t size = (600u << 10) + 3;
  for (const auto& c : cases) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (existing ? ", replacing" : ", new"));
      TempDir tmp;
      const std::string source = WritePatternFile(tmp.MakeDir("src") + "/f.bin", size, 3);
      const std::string destination = tmp.MakeDir("d") + "/f.bin";
      if (existing)
        WritePatternFile(destination, 1000, 4);
      FileCopyResult copied;
      int dropped = 0;
      std::vector<bool> reading_back;
      {
        const Armed armed(c.how);
        // The callback records each time read-back is switched on or off, so reading_back should
        // hold exactly one on and one off.
        copied = CopyFileChecked(source, destination, false, {},
                                 {true, true, [&](bool on) { reading_back.push_back(on); }});
        dropped = drops;
      }

      // One drop whatever the outcome, since the check runs before the copy takes its place.
      EXPECT_EQ(dropped, 1);
      EXPECT_EQ(reading_back, (std::vector<bool>{true, false}));
      EXPECT_EQ(copied.copied, c.reason.empty()) << copied.reason;
      EXPECT_EQ(copied.reason, c.reason);
      // On a failed check the destination is left as it was: an old file keeps pattern 4, a new
      // one never appears, and no temporary is left anywhere.
      if (c.reason.empty())
        EXPECT_TRUE(HoldsPattern(destination, size, 3));
      else if (existing)
        EXPECT_TRUE(HoldsPattern(destination, 1000, 4)) << "the old file stays";
      else
        EXPECT_EQ(Names(tmp / "d"), std::vector<std::string>{});
      EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
      EXPECT_TRUE(HoldsPattern(source, size, 3));
    }
  }
}

TEST(CopyChecks, AFolderCopyVerifiesEveryFile) {
  for (const ReadBack how : {ReadBack::kAsWritten, ReadBack::kOneByteChanged}) {
    TempDir tmp;
    for (const char* name : {"a", "b", "sub/c", "sub/d", "sub/deeper/e"})
      WritePatternFile(tmp.MakeDir("src/sub/deeper") + "/../../" + name, 5000, 7);
    tmp.MakeDir("d");
    FolderCopyResult result;
    int dropped = 0;
    {
      const Armed armed(how);
      result = CopyFolderContents(tmp / "src", tmp / "d", SourceFolders::Of(tmp / "src"), false, {},
                                  2, {true, true, {}});
      dropped = drops;
    }
    // One drop for each of the five files.
    EXPECT_EQ(dropped, 5);
    if (how == ReadBack::kAsWritten) {
      EXPECT_TRUE(result.ok()) << result.first_reason;
      EXPECT_EQ(result.bytes, 5u * 5000);
      EXPECT_TRUE(HoldsPattern(tmp / "d/sub/deeper/e", 5000, 7));
    } else {
      // Every file fails its check, so none is left, but the folders made for them stay: d holds
      // only sub, and sub only deeper.
      EXPECT_EQ(result.failures, 5u);
      EXPECT_EQ(result.first_reason, Text::kDidNotVerify);
      EXPECT_EQ(Names(tmp / "d"), std::vector<std::string>{"sub"});
      EXPECT_EQ(Names(tmp / "d/sub"), std::vector<std::string>{"deeper"});
    }
    EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
  }
}

// A run flushes each folder its file items write into once, after the last of them,
// whatever the number of jobs; a flush that fails fails the item that flushed.
TEST(CopyChecks, ARunFlushesEachFolderOnceAfterItsLastFile) {
  for (const unsigned jobs : {1u, 3u}) {
    for (const bool fail : {false, true}) {
      SCOPED_TRACE(std::to_string(jobs) + (fail ? " jobs, d2 fails" : " jobs"));
      TempDir tmp;
      std::vector<std::string> sources;
      for (const char* name : {"a", "b", "c"})
        sources.push_back(WritePatternFile(tmp.MakeDir("src") + "/" + name, 100, 1));
      // d1 receives three items and d2 two, so each folder has a distinct last file.
      const std::vector<PlannedCopy> items = {
          {sources[0], tmp.MakeDir("d1") + "/a"},
          {sources[0], tmp.MakeDir("d2") + "/a"},
          {sources[1], tmp / "d1/b"},
          {sources[1], tmp / "d2/b"},
          {sources[2], tmp / "d1/c"},
      };
      {
        const std::lock_guard lock(flushes_mutex);
        flushed.clear();
        failing_flush = fail ? tmp / "d2" : "";
        // Watching starts under the lock before the run, so no flush goes unrecorded.
        watch_flushes = true;
      }
      std::vector<std::string> not_copied;
      PlanRunHooks hooks;
      hooks.checks.fsync = true;
      hooks.done = [&](std::size_t, const ItemOutcome& outcome) {
        if (!outcome.copied)
          not_copied.push_back(outcome.destination + ": " + outcome.reason);
      };
      const std::size_t failures = RunPlannedCopies(items, jobs, hooks);
      const std::lock_guard lock(flushes_mutex);
      // Watching stops under the same lock, so no fsync can add to flushed while it is being read.
      watch_flushes = false;

      using Listings = std::vector<std::vector<std::string>>;
      // A single listing that already holds every file shows the flush came after the last one.
      EXPECT_EQ(flushed[tmp / "d1"], (Listings{{"a", "b", "c"}}));
      EXPECT_EQ(flushed[tmp / "d2"], (Listings{{"a", "b"}}));
      // Only destination folders are flushed, not the source folder.
      EXPECT_EQ(flushed.size(), 2u);
      // (With several jobs either of d2's items may be the last.)
      EXPECT_EQ(failures, fail ? 1u : 0u);
      // Only the item that flushed d2 fails, so at most one destination is reported.
      ASSERT_EQ(not_copied.size(), failures);
      if (fail) {
        EXPECT_TRUE(not_copied[0] == tmp / "d2/a: " + SystemErrorText(EIO) ||
                    not_copied[0] == tmp / "d2/b: " + SystemErrorText(EIO))
            << not_copied[0];
      }
    }
  }
}

}  // namespace
}  // namespace duplora::Copy
