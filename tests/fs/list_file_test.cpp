// Which files a list is read from, and how far.
#include "fs/list_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include "core/errors.h"
#include "core/messages.h"
#include "fs/file_descriptor.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora {
namespace {

using testing::ChildResult;
using testing::RunInChild;
using testing::TempDir;

// The description of the AppError the work throws, or "no error".
std::string ErrorText(const std::function<void()>& work) {
  try {
    work();
  } catch (const AppError& error) {
    return error.description();
  }
  return "no error";
}

// A file of `size` bytes that takes no room on the disk.
std::string SparseFile(const TempDir& dir, const std::string& name, std::uint64_t size) {
  const std::string path = dir / name;
  const FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  EXPECT_TRUE(fd);
  EXPECT_EQ(::ftruncate(fd.get(), static_cast<off_t>(size)), 0);
  return path;
}

TEST(ListFile, TakingRegularFilesOnlyRefusesEverythingElseWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.MakeDir("folder");
  const std::string list = dir.Write("list.txt", "/a\n");
  ::symlink(fifo.c_str(), (dir / "link-to-fifo").c_str());
  const std::string not_regular = Text::kListNotARegularFile;

  // In a child, so that an open that waits for a writer fails the test instead of hanging it.
  const ChildResult child = RunInChild(
      [&] {
        std::string out;
        for (const std::string& path : {fifo, dir / "link-to-fifo", folder,
                                        std::string("/dev/null"), std::string("/dev/zero")}) {
          out += ErrorText([&] { ListFile(path, ListFileKinds::kRegularOnly); }) + "\n";
        }
        return out;
      },
      30);
  ASSERT_TRUE(child.exited) << "timed out: " << child.timed_out;
  EXPECT_EQ(child.output, not_regular + "\n" + not_regular + "\n" + not_regular + "\n" +
                              not_regular + "\n" + not_regular + "\n");

  for (const ListFileKinds kinds : {ListFileKinds::kRegularOnly, ListFileKinds::kAnyReadable}) {
    ListFile file(list, kinds);
    EXPECT_FALSE(file.IsStream());
    EXPECT_EQ(file.Size(), 3u);
    EXPECT_EQ(file.Head(2), "/a");
    EXPECT_EQ(file.ReadAll(), "/a\n");
  }
  EXPECT_EQ(ErrorText([&] { ListFile(dir / "missing", ListFileKinds::kRegularOnly); }),
            SystemErrorText(ENOENT));
}

TEST(ListFile, TakingAnythingReadableReadsAPipeOnce) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = std::string(300000, 'x') + "\n/b\n";
  std::thread writer([&] {
    const FileDescriptor fd(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
    EXPECT_EQ(::write(fd.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
  });
  ListFile file(fifo, ListFileKinds::kAnyReadable);
  EXPECT_TRUE(file.IsStream());
  EXPECT_EQ(file.ReadAll(), text);
  writer.join();
}

TEST(ListFile, NothingIsReadPastOneGibibyte) {
  TempDir dir;
  const std::string too_large = Text::kListTooLarge;
  // A regular file is judged by its size before anything is read.
  const std::string over = SparseFile(dir, "over", kMaxListFileSize + 1);
  const std::string at_limit = SparseFile(dir, "at-limit", kMaxListFileSize);
  for (const ListFileKinds kinds : {ListFileKinds::kRegularOnly, ListFileKinds::kAnyReadable}) {
    EXPECT_EQ(ErrorText([&] { ListFile(over, kinds); }), too_large);
    EXPECT_EQ(ListFile(at_limit, kinds).Size(), kMaxListFileSize);
  }
  // A stream is read until it has given one byte more, and no further.
  ListFile zero("/dev/zero", ListFileKinds::kAnyReadable);
  EXPECT_TRUE(zero.IsStream());
  EXPECT_EQ(ErrorText([&] { zero.ReadAll(); }), too_large);
}

}  // namespace
}  // namespace duplora
