/*
 * Exercises CopyFileChecked, the single-file copy, by building sources in a TempDir, copying them
 * and checking the bytes, the permission bits, the nanosecond modification time, the file type and
 * the result's copied flag and reason. The helpers lstat the destination so that a link left in
 * place shows up as a link, and scan the folder with IsCopyTemporaryName for leftovers. A true
 * third argument refuses to replace an existing destination. The fourth argument is a callback run
 * between chunks, which the tests use both to count yields and to inspect the destination folder
 * while the copy is still under way. InChild keeps a resource limit or a signal setting out of the
 * test process.
 */
#include "copy/copy_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/messages.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::Copy {
namespace {

using duplora::testing::Names;
using duplora::testing::ReadFile;
using duplora::testing::TempDir;

// No temporary file may stay behind in a folder after a copy, whatever its outcome.
void ExpectNoTemporaryLeft(const std::string& folder) {
  // Every entry is checked, so an empty folder passes, and the message names each leftover.
  for (const auto& name : Names(folder)) {
    EXPECT_FALSE(IsCopyTemporaryName(name)) << "left behind: " << name;
  }
}

// lstat rather than stat, so a symbolic link reports itself and not its target; a failure is only
// a non-fatal expectation, and the zeroed struct is then returned.
struct stat Lstat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Runs work in a forked child and answers its exit status (the child's answer).
int InChild(const std::function<bool()>& work) {
  // _exit in the child skips static destructors and the flushing of stdio buffers inherited from
  // the parent, so gtest's state is not torn down twice.
  const pid_t pid = ::fork();
  if (pid == 0)
    ::_exit(work() ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A return of true gives 0 and false gives 1; a child killed by a signal answers 100 plus its
  // number, for example 109 for SIGKILL (9), so it can never pass for 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(CopyFileChecked, CopiesBytesPermissionBitsAndTimesToTheNanosecond) {
  TempDir tmp;
  struct Case {
    std::string name;
    mode_t mode;
    mode_t expected;
  };
  // Set-user and set-group bits are not carried: the copy belongs to whoever copies.
  const std::vector<Case> cases = {{"plain", 0640, 0640},
                                   {"read-only", 0444, 0444},
                                   {"executable", 0755, 0755},
                                   {"set-id bits", 06755, 0755}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = tmp.Write("src/" + c.name, "bytes of " + c.name);
    ASSERT_EQ(::chmod(source.c_str(), c.mode), 0);
    // The second entry is the modification time, the one checked below; its nonzero nanoseconds
    // make a copy that keeps only whole seconds fail.
    const timespec times[2] = {{1500000000, 987654321}, {1600000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    // Every case copies into the same dst folder under its own name, so the leftover check also
    // covers the earlier cases.
    const std::string destination = tmp.MakeDir("dst") + "/" + c.name;

    const FileCopyResult result = CopyFileChecked(source, destination);

    EXPECT_TRUE(result.copied) << result.reason;
    EXPECT_EQ(ReadFile(destination), "bytes of " + c.name);
    const struct stat st = Lstat(destination);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The mask keeps the permission, set-id and sticky bits, so for 06755 the expected 0755 shows
    // that both set-id bits were dropped and the rest kept.
    EXPECT_EQ(st.st_mode & 07777, c.expected);
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    ExpectNoTemporaryLeft(tmp / "dst");
  }
}

TEST(CopyFileChecked, ReplacesTheDestinationWholeNeverThroughALink) {
  TempDir tmp;
  const std::string source = tmp.Write("new.txt", "new content");
  const std::string target = tmp.Write("elsewhere/target.txt", "target stays");
  struct Case {
    std::string name;
    std::function<void(const std::string&)> make;
  };
  const std::vector<Case> cases = {
      {"read-only file",
       [&](const std::string& p) {
         // Write takes a path relative to the temporary folder, so the folder's prefix and the
         // following slash are cut from the absolute path.
         tmp.Write(p.substr(tmp.path().size() + 1), "old");
         ::chmod(p.c_str(), 0444);
       }},
      {"link to a file", [&](const std::string& p) { ::symlink(target.c_str(), p.c_str()); }},
      {"dangling link", [&](const std::string& p) { ::symlink("missing", p.c_str()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string destination = tmp.MakeDir("dst") + "/" + c.name;
    c.make(destination);

    const FileCopyResult result = CopyFileChecked(source, destination);

    EXPECT_TRUE(result.copied) << result.reason;
    // lstat showing a regular file proves that the name itself was replaced and not followed,
    // including for the dangling link.
    EXPECT_TRUE(S_ISREG(Lstat(destination).st_mode));
    EXPECT_EQ(ReadFile(destination), "new content");
    // The link's target keeps its content, so nothing was written through the link.
    EXPECT_EQ(ReadFile(target), "target stays");
    ExpectNoTemporaryLeft(tmp / "dst");
  }
}

TEST(CopyFileChecked, ReadsFilesThatReportSizeZeroToTheirEnd) {
  TempDir tmp;
  const std::string expected = ReadFile("/proc/version");
  ASSERT_FALSE(expected.empty());
  // This premise check stops the test from passing trivially where the file reports a real size;
  // the copy must read until end of file rather than trust st_size.
  ASSERT_EQ(Lstat("/proc/version").st_size, 0);
  const FileCopyResult result = CopyFileChecked("/proc/version", tmp / "version");
  EXPECT_TRUE(result.copied) << result.reason;
  EXPECT_EQ(ReadFile(tmp / "version"), expected);
}

TEST(CopyFileChecked, LargeFileMovesInChunksWithYieldsBetween) {
  TempDir tmp;
  // Two full chunks plus 12345 bytes make three chunks, so two yields fall between them.
  std::string bytes(2 * kCopyChunkBytes + 12345, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7 + i / 4096);
  // From a file on tmpfs the kernel cannot copy across, so read and write take over.
  std::vector<std::string> sources = {tmp.Write("big.bin", bytes)};
  // The process id keeps concurrent runs from sharing one file.
  std::string shm_source = "/dev/shm/duplora-copy-test-" + std::to_string(::getpid());
  if (::access("/dev/shm", W_OK) == 0) {
    FILE* f = ::fopen(shm_source.c_str(), "wb");
    // The shared-memory copy is added only if every byte was written; otherwise only the file in
    // the temporary folder is tested.
    if (f != nullptr && ::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size()) {
      sources.push_back(shm_source);
    }
    if (f != nullptr)
      ::fclose(f);
  }
  for (const auto& source : sources) {
    SCOPED_TRACE(source);
    int yields = 0;
    const FileCopyResult result =
        CopyFileChecked(source, tmp / "copy.bin", false, [&] { ++yields; });
    EXPECT_TRUE(result.copied) << result.reason;
    // EXPECT_TRUE on == keeps gtest from printing megabytes of bytes when they differ.
    EXPECT_TRUE(ReadFile(tmp / "copy.bin") == bytes);
    EXPECT_EQ(yields, 2);
  }
  ::unlink(shm_source.c_str());
}

// While the bytes go, the old destination stays, and the new one is either a file without
// a name or an owner-only temporary file (where unnamed files are not made).
TEST(CopyFileChecked, FillsAFileNobodyElseCanOpenAndReplacesOnlyAtTheEnd) {
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "replacing" : "new");
    TempDir tmp;
    // Three chunks give the callback at least two turns while the copy is incomplete.
    const std::string source = tmp.Write("big.bin", std::string(3 * kCopyChunkBytes, 'b'));
    ::chmod(source.c_str(), 0644);
    tmp.MakeDir("dst");
    const std::string destination = tmp / "dst/big.bin";
    if (existing)
      tmp.Write("dst/big.bin", "old");
    int looks = 0;
    const FileCopyResult result = CopyFileChecked(source, destination, false, [&] {
      ++looks;
      if (existing) {
        // While the copy runs, the old content can still be read under the destination's name.
        EXPECT_EQ(ReadFile(destination), "old");
      }
      std::vector<std::string> temporaries;
      for (const auto& name : Names(tmp / "dst")) {
        if (IsCopyTemporaryName(name))
          temporaries.push_back(name);
      }
      // Apart from temporaries, only the old file (or nothing) may carry a name, so the
      // destination name appears only at the end.
      EXPECT_EQ(Names(tmp / "dst").size() - temporaries.size(), existing ? 1u : 0u);
      // Where unnamed files can be made, no temporary name may appear, and the folder must hold
      // exactly one unnamed file.
      if (!testing::NamedTemporariesOnly()) {
        EXPECT_EQ(temporaries, std::vector<std::string>{});
        EXPECT_EQ(testing::UnnamedFilesIn(tmp / "dst"), 1u);
        return;
      }
      ASSERT_EQ(temporaries.size(), 1u);
      // Under 20 characters, the temporary's name does not depend on the destination's length,
      // which can be 255 as in LongNamesAndTheNoReplaceFlag.
      EXPECT_LT(temporaries[0].size(), 20u);
      // Owner-only 0600 while filling; the source's 0644 is checked only after the copy ends.
      EXPECT_EQ(Lstat(tmp / ("dst/" + temporaries[0])).st_mode & 07777, 0600u);
    });
    EXPECT_TRUE(result.copied) << result.reason;
    EXPECT_GE(looks, 2);
    EXPECT_EQ(Lstat(destination).st_size, static_cast<off_t>(3 * kCopyChunkBytes));
    EXPECT_EQ(Lstat(destination).st_mode & 07777, 0644u);
    EXPECT_EQ(Names(tmp / "dst"), std::vector<std::string>{"big.bin"});
  }
}

TEST(CopyFileChecked, NeverCopiesAFileOntoItself) {
  TempDir tmp;
  const std::string source = tmp.Write("dir/same.txt", "precious");
  ::symlink(source.c_str(), (tmp / "link.txt").c_str());
  ::symlink((tmp / "dir").c_str(), (tmp / "dirlink").c_str());
  ::link(source.c_str(), (tmp / "hard.txt").c_str());
  // The same file spelled five ways: the plain path, doubled slashes, a link to it, a path through
  // a linked folder, and a hard link that shares the file under another name, so the check must go
  // by the file and not by the spelling.
  const std::vector<std::string> destinations = {source, tmp.path() + "//dir//same.txt",
                                                 tmp / "link.txt", tmp / "dirlink/same.txt",
                                                 tmp / "hard.txt"};
  for (const auto& destination : destinations) {
    SCOPED_TRACE(destination);
    const FileCopyResult result = CopyFileChecked(source, destination);
    EXPECT_FALSE(result.copied);
    EXPECT_EQ(result.reason, Text::kSameFile);
    EXPECT_EQ(ReadFile(source), "precious");
    // The link survives every case, so a refused copy does not replace it either.
    EXPECT_TRUE(S_ISLNK(Lstat(tmp / "link.txt").st_mode));
  }
  ExpectNoTemporaryLeft(tmp / "dir");
  ExpectNoTemporaryLeft(tmp.path());
}

TEST(CopyFileChecked, FailuresKeepTheOldDestinationAndRemoveTheTemporary) {
  TempDir tmp;
  const std::string source = tmp.Write("src.bin", std::string(64 * 1024, 'n'));
  const std::string old_file = tmp.Write("dst/file.bin", "old bytes");
  tmp.Write("dst/folder/inside.txt", "inside");

  // A file size limit makes the write fail halfway, even for root.
  EXPECT_EQ(InChild([&] {
              ::signal(SIGXFSZ, SIG_IGN);
              // 4096 bytes against a 64 KiB source, so the write stops partway.
              const rlimit limit{4096, 4096};
              ::setrlimit(RLIMIT_FSIZE, &limit);
              const FileCopyResult r = CopyFileChecked(source, old_file);
              return !r.copied && r.reason == SystemErrorText(EFBIG);
            }),
            0);
  // Read in the parent after the child has ended: the failed copy left the old destination whole.
  EXPECT_EQ(ReadFile(old_file), "old bytes");

  // A folder in the way: the rename at the end fails.
  const FileCopyResult r = CopyFileChecked(source, tmp / "dst/folder");
  EXPECT_FALSE(r.copied);
  EXPECT_EQ(r.reason, SystemErrorText(EISDIR));
  EXPECT_EQ(ReadFile(tmp / "dst/folder/inside.txt"), "inside");
  ExpectNoTemporaryLeft(tmp / "dst");
}

TEST(CopyFileChecked, ReportsWhyASourceCannotBeCopied) {
  TempDir tmp;
  const std::string fifo = tmp / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  tmp.MakeDir("folder");
  tmp.Write("file.txt", "x");
  struct Case {
    std::string source, destination, reason;
  };
  // Each errno case expects exactly that error's text; the first two fail on the source, the last
  // two on the destination's parent.
  const std::vector<Case> cases = {
      {tmp / "missing.txt", tmp / "out1", SystemErrorText(ENOENT)},
      {tmp / "folder", tmp / "out2", SystemErrorText(EISDIR)},
      {fifo, tmp / "out3", Text::kNotRegularFile},  // must not wait for a writer
      {tmp / "file.txt", tmp / "file.txt/below", SystemErrorText(ENOTDIR)},
      {tmp / "file.txt", tmp / "no/such/folder/x", SystemErrorText(ENOENT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " -> " + c.destination);
    const FileCopyResult result = CopyFileChecked(c.source, c.destination);
    EXPECT_FALSE(result.copied);
    EXPECT_EQ(result.reason, c.reason);
    // No case leaves anything under the destination's name.
    EXPECT_FALSE(::access(c.destination.c_str(), F_OK) == 0);
  }
  ExpectNoTemporaryLeft(tmp.path());
}

TEST(CopyFileChecked, LongNamesAndTheNoReplaceFlag) {
  TempDir tmp;
  const std::string source = tmp.Write("s.txt", "source");
  // 255 characters is the usual longest name allowed on Linux file systems.
  const std::string long_name = tmp.MakeDir("d") + "/" + std::string(255, 'n');
  EXPECT_TRUE(CopyFileChecked(source, long_name).copied);
  EXPECT_EQ(ReadFile(long_name), "source");

  const std::string existing = tmp.Write("d/existing.txt", "keep");
  // With the flag set, an existing destination is refused with EEXIST and keeps its content, while
  // a missing one is still copied.
  const FileCopyResult refused = CopyFileChecked(source, existing, true);
  EXPECT_FALSE(refused.copied);
  EXPECT_EQ(refused.reason, SystemErrorText(EEXIST));
  EXPECT_EQ(ReadFile(existing), "keep");
  EXPECT_TRUE(CopyFileChecked(source, tmp / "d/fresh.txt", true).copied);
  ExpectNoTemporaryLeft(tmp / "d");
}

}  // namespace
}  // namespace duplora::Copy
