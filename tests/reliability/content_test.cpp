// What a copy holds: every byte at every size, files that report no size, a large sparse
// file, the permission bits and the modification time, and a temporary file nobody else
// can read while it fills.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "copy/copy_file.h"
#include "fs/file_descriptor.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

namespace duplora {
namespace {

using testing::HoldsPattern;
using testing::OutcomeLines;
using testing::PlanItems;
using testing::ReadFile;
using testing::RunItems;
using testing::Snapshot;
using testing::TempDir;
using testing::TemporaryFilesBelow;
using testing::WritePatternFile;

// One mebibyte, 1,048,576 bytes; it is both the piece size FirstDifference reads and the unit of
// the test sizes below.
constexpr std::size_t kMiB = 1u << 20;

// Where two files first differ, read in pieces since the files here can be a gigabyte
// long: the offset, the shorter one's length when it is the start of the other, or -1 when
// they hold the same bytes. A file that cannot be opened differs at 0.
long long FirstDifference(const std::string& a, const std::string& b) {
  std::ifstream in_a(a, std::ios::binary);
  std::ifstream in_b(b, std::ios::binary);
  // Either file failing to open counts as a difference at offset 0, so a missing copy never
  // compares equal.
  if (!in_a || !in_b)
    return 0;
  std::vector<char> piece_a(kMiB);
  std::vector<char> piece_b(kMiB);
  for (long long offset = 0;;) {
    in_a.read(piece_a.data(), static_cast<std::streamsize>(piece_a.size()));
    in_b.read(piece_b.data(), static_cast<std::streamsize>(piece_b.size()));
    const auto got_a = static_cast<std::size_t>(in_a.gcount());
    const auto got_b = static_cast<std::size_t>(in_b.gcount());
    const std::size_t both = std::min(got_a, got_b);
    // A piece differs when its common bytes differ or one file gave fewer bytes; with a 5-byte and
    // a 3-byte file sharing their first 3 bytes, both is 3, memcmp matches, and mismatch stops at
    // the end of the common part, giving 3.
    if (std::memcmp(piece_a.data(), piece_b.data(), both) != 0 || got_a != got_b) {
      const auto at = std::mismatch(piece_a.begin(), piece_a.begin() + both, piece_b.begin());
      return offset + (at.first - piece_a.begin());
    }
    // Here both counts are equal, so 0 means both files ended together with no difference.
    if (got_a == 0)
      return -1;
    offset += static_cast<long long>(got_a);
  }
}

// lstat does not follow links, so a link left at the destination shows as a link; a failure marks
// the test failed and answers a zeroed stat.
struct stat Lstat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

TEST(CopyContent, EverySizeAndModeArrivesWholeWithItsTime) {
  TempDir tmp;
  struct Case {
    std::size_t size;
    mode_t mode;
  };
  // Sizes around the buffers and chunks of the copy, and none at all.
  const std::vector<Case> cases = {{0, 0644},
                                   {1, 0600},
                                   {4095, 0640},
                                   {4097, 0751},
                                   {256 * 1024 + 1, 0444},
                                   {kMiB - 1, 0700},
                                   {8 * kMiB + 1, 0755},
                                   {17 * kMiB + 4093, 0604}};
  std::vector<std::string> sources;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string path = tmp.MakeDir("src") + "/f" + std::to_string(i);
    // The seed i gives each file its own byte pattern, so a copy landing under the wrong name
    // would not hold its expected pattern.
    WritePatternFile(path, cases[i].size, static_cast<std::uint32_t>(i));
    ASSERT_EQ(::chmod(path.c_str(), cases[i].mode), 0);
    // The first time is the access time and the second the modification time; 999999999
    // nanoseconds and a per-file second show whether full precision is carried over.
    const timespec times[2] = {{1000000000, 1}, {1700000000 + static_cast<time_t>(i), 999999999}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    sources.push_back(path);
  }
  // One destination holds larger old files of the same names.
  for (std::size_t i = 0; i < cases.size(); ++i)
    WritePatternFile(tmp.MakeDir("old") + "/f" + std::to_string(i), 18 * kMiB, 99);
  const auto before = Snapshot(tmp / "src");

  // Eight sources into two destinations plan sixteen items, each expected to end as one "ok" line.
  const auto run = RunItems(PlanItems(sources, {tmp / "new", tmp / "old"}));

  std::string all_copied;
  for (std::size_t i = 0; i < 2 * cases.size(); ++i)
    all_copied += "ok\n";
  EXPECT_EQ(OutcomeLines(run), all_copied);
  EXPECT_EQ(Snapshot(tmp / "src"), before);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (const char* folder : {"new", "old"}) {
      SCOPED_TRACE(std::string(folder) + " size " + std::to_string(cases[i].size));
      const std::string copy = tmp / (std::string(folder) + "/f" + std::to_string(i));
      EXPECT_TRUE(HoldsPattern(copy, cases[i].size, static_cast<std::uint32_t>(i)));
      const struct stat st = Lstat(copy);
      // The mask 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the
      // file type.
      EXPECT_EQ(st.st_mode & 07777, cases[i].mode);
      EXPECT_EQ(st.st_mtim.tv_sec, 1700000000 + static_cast<time_t>(i));
      EXPECT_EQ(st.st_mtim.tv_nsec, 999999999);
    }
  }
  // No temporary may remain anywhere under the test folder once every copy has ended.
  EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
}

TEST(CopyContent, FilesThatReportNoSizeAreReadToTheirEnd) {
  TempDir tmp;
  for (const std::string source : {"/proc/self/status", "/proc/cpuinfo", "/proc/self/maps"}) {
    SCOPED_TRACE(source);
    // These files report size 0 while reading them yields text, which is the case this test needs.
    ASSERT_EQ(Lstat(source).st_size, 0);
    const auto copied = Copy::CopyFileChecked(source, tmp / "copy");
    EXPECT_TRUE(copied.copied) << copied.reason;
    // The content changes from read to read; it is never empty and ends with a line end.
    const std::string bytes = ReadFile(tmp / "copy");
    // More than 100 bytes shows the copy read past the reported size of 0.
    EXPECT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes.back(), '\n');
  }
}

// How many bytes of the file the disk holds.
off_t Allocated(const std::string& path) {
  // st_blocks counts 512-byte units.
  return Lstat(path).st_blocks * 512;
}

TEST(CopyContent, ALargeSparseFileIsCopiedByteForByteAndStaysSparse) {
  TempDir tmp;
  // Casting before multiplying keeps the 1 GiB product in the signed file-offset type.
  const off_t size = 1024 * static_cast<off_t>(kMiB);
  const std::string source = tmp / "sparse.bin";
  {
    const FileDescriptor fd(::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_GE(fd.get(), 0);
    // Extending with ftruncate leaves the whole file a hole until the writes below.
    ASSERT_EQ(::ftruncate(fd.get(), size), 0);
    // Data at the start, in the middle across a chunk border, and right at the end.
    const std::string a = testing::PatternBytes(4096, 1);
    const std::string b = testing::PatternBytes(3 * kMiB + 17, 2);
    const std::string c = testing::PatternBytes(100, 3);
    ASSERT_EQ(::pwrite(fd.get(), a.data(), a.size(), 0), static_cast<ssize_t>(a.size()));
    // Starting 5 bytes before the 300 MiB mark, this 3 MiB + 17 piece straddles that boundary.
    ASSERT_EQ(::pwrite(fd.get(), b.data(), b.size(), 300 * kMiB - 5),
              static_cast<ssize_t>(b.size()));
    // These 100 bytes end exactly at the file's size, so the file does not end in a hole.
    ASSERT_EQ(::pwrite(fd.get(), c.data(), c.size(), size - 100), static_cast<ssize_t>(c.size()));
  }
  const off_t source_allocated = Allocated(source);
  // About 3 MiB of data was written, so 64 MiB or more on disk means the holes were stored as
  // blocks.
  if (source_allocated >= 64 * static_cast<off_t>(kMiB))
    GTEST_SKIP() << "the temporary folder's file system keeps no holes";
  // The copy goes over an existing 1 MiB file, so it must both grow it and keep the holes.
  WritePatternFile(tmp / "old.bin", kMiB, 9);

  const auto copied = Copy::CopyFileChecked(source, tmp / "old.bin");

  ASSERT_TRUE(copied.copied) << copied.reason;
  EXPECT_EQ(Lstat(tmp / "old.bin").st_size, size);
  // Holes read as zeros, so -1 here means the copy's data and zeros sit at the same offsets.
  EXPECT_EQ(FirstDifference(source, tmp / "old.bin"), -1);
  const off_t copy_allocated = Allocated(tmp / "old.bin");
  std::printf("sparse copy of 1 GiB: source holds %lld KiB on disk, copy %lld KiB\n",
              static_cast<long long>(source_allocated / 1024),
              static_cast<long long>(copy_allocated / 1024));
  // The copy may use at most 1 MiB more disk than the source.
  EXPECT_LE(copy_allocated, source_allocated + static_cast<off_t>(kMiB)) << "holes were filled";
}

TEST(CopyContent, ASparseFileKeepsItsSizeWhateverEndsIt) {
  struct Case {
    const char* what;
    std::vector<std::pair<off_t, std::size_t>> data;  // offset and length of each piece
  };
  const off_t size = 8 * static_cast<off_t>(kMiB);
  const std::vector<Case> cases = {
      {"a hole at the end", {{0, 4096}}},
      {"nothing but a hole", {}},
      {"data at the end", {{size - 4096, 4096}}},
      {"data at both ends", {{0, 100}, {size - 100, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const std::string source = tmp / "sparse.bin";
    {
      const FileDescriptor fd(::open(source.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
      ASSERT_EQ(::ftruncate(fd.get(), size), 0);
      // Each piece gets its own seed, so pieces swapped or moved would not compare equal.
      std::uint32_t seed = 1;
      for (const auto& [offset, length] : c.data) {
        const std::string bytes = testing::PatternBytes(length, seed++);
        ASSERT_EQ(::pwrite(fd.get(), bytes.data(), length, offset), static_cast<ssize_t>(length));
      }
    }
    WritePatternFile(tmp / "old.bin", 2 * kMiB, 9);
    // Each layout is copied both to a new name and over a 2 MiB file, where a trailing hole must
    // still stretch the copy to 8 MiB.
    for (const char* copy : {"new.bin", "old.bin"}) {
      const auto copied = Copy::CopyFileChecked(source, tmp / copy);
      ASSERT_TRUE(copied.copied) << copied.reason;
      EXPECT_EQ(Lstat(tmp / copy).st_size, size) << copy;
      EXPECT_EQ(FirstDifference(source, tmp / copy), -1) << copy;
    }
  }
}

// Nobody else can open the file while it fills: it has no name, or an owner-only one.
TEST(CopyContent, TheTemporaryFileIsOwnerOnlyWhileItFills) {
  TempDir tmp;
  const std::size_t size = 17 * kMiB;
  const std::string source = WritePatternFile(tmp.MakeDir("src") + "/big.bin", size, 5);
  ::chmod(source.c_str(), 0666);
  tmp.MakeDir("d");
  std::vector<mode_t> seen;
  std::size_t unnamed = 0;

  // The callback runs during the copy; it records the mode of each named temporary present and
  // counts unnamed files in the folder.
  const auto copied = Copy::CopyFileChecked(source, tmp / "d/big.bin", false, [&] {
    for (const auto& name : TemporaryFilesBelow(tmp / "d"))
      seen.push_back(Lstat(tmp / "d/" + name).st_mode & 07777);
    unnamed += testing::UnnamedFilesIn(tmp / "d");
  });

  EXPECT_TRUE(copied.copied) << copied.reason;
  // Either way the callback saw exactly two temporaries: two named ones of mode 0600, or none
  // named and two unnamed.
  if (testing::NamedTemporariesOnly()) {
    EXPECT_EQ(seen, (std::vector<mode_t>{0600, 0600}));
  } else {
    EXPECT_EQ(seen, std::vector<mode_t>{});
    EXPECT_EQ(unnamed, 2u);
  }
  // The finished file carries the source's 0666, so the owner-only mode lasts only while it fills.
  EXPECT_EQ(Lstat(tmp / "d/big.bin").st_mode & 07777, 0666u);
}

TEST(CopyContent, LinksAtTheDestinationAreReplacedAndMergedFoldersKeepTheirOtherFiles) {
  TempDir tmp;
  tmp.Write("f/a.txt", "new a");
  tmp.Write("f/sub/b.txt", "new b");
  const std::string target = tmp.Write("outside/target.txt", "outside stays");
  tmp.Write("d/f/unrelated.txt", "kept");
  tmp.Write("d/f/sub/also-unrelated.txt", "kept too");
  ::symlink(target.c_str(), (tmp / "d/f/a.txt").c_str());
  ::symlink(target.c_str(), (tmp / "d/f/sub/b.txt").c_str());

  // Both items write into d/f: the whole folder, and a.txt with one level of its path kept.
  const auto run = RunItems(PlanItems({tmp / "f/", tmp / "f/a.txt"}, {tmp / "d"}, "1"));

  EXPECT_EQ(OutcomeLines(run), "ok\nok\n");
  // The link target is unchanged, so the copy replaced each link instead of writing through it.
  EXPECT_EQ(ReadFile(target), "outside stays");
  EXPECT_TRUE(S_ISREG(Lstat(tmp / "d/f/a.txt").st_mode));
  EXPECT_TRUE(S_ISREG(Lstat(tmp / "d/f/sub/b.txt").st_mode));
  EXPECT_EQ(ReadFile(tmp / "d/f/a.txt"), "new a");
  EXPECT_EQ(ReadFile(tmp / "d/f/sub/b.txt"), "new b");
  // Files the source folder lacks stay in the merged destination folder.
  EXPECT_EQ(ReadFile(tmp / "d/f/unrelated.txt"), "kept");
  EXPECT_EQ(ReadFile(tmp / "d/f/sub/also-unrelated.txt"), "kept too");
}

}  // namespace
}  // namespace duplora
