// Copies whose destination side fails: a full disk, folders that refuse writes, a folder
// replaced by a file while the run goes on. After each, every source and every old
// destination is checked byte for byte and no temporary file may be left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "copy/copy_file.h"
#include "core/errors.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

namespace duplora {
namespace {

using testing::HoldsPattern;
using testing::OutcomeLines;
using testing::PlanItems;
using testing::RunInChild;
using testing::RunItems;
using testing::Snapshot;
using testing::TempDir;
using testing::TemporaryFilesBelow;
using testing::WritePatternFile;

constexpr std::size_t kMiB = 1u << 20;

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + "\n";
  return text;
}

TEST(WriteFaults, DiskFullMidFileKeepsTheOldDestinationAndLaterItemsRun) {
  TempDir tmp;
  tmp.MakeDir("src");
  const std::size_t big_size = 20 * kMiB + 321;
  const std::string big = WritePatternFile(tmp / "src/big.bin", big_size, 1);
  const std::string small = tmp.Write("src/small.txt", "small one");
  tmp.MakeDir("d1");
  tmp.MakeDir("d2");
  const std::string old_big = WritePatternFile(tmp / "d1/big.bin", 3 * kMiB + 5, 2);
  const auto items = PlanItems({big, small}, {tmp / "d1", tmp / "d2"});
  const auto sources_before = Snapshot(tmp / "src");

  // A file size limit makes writes past 12 MiB fail as on a full disk, also for root; the
  // first chunk of the big file goes through, the second fails.
  const auto child = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{12 * kMiB, 12 * kMiB};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
      return std::string("no limit");
    int yields = 0;
    auto run = RunItems(items, {}, [&] { ++yields; });
    return OutcomeLines(run) + "yields " + std::to_string(yields) + "\n";
  });

  ASSERT_TRUE(child.exited) << child.signal;
  const std::string full = "failed: " + SystemErrorText(EFBIG);
  EXPECT_EQ(child.output, Lines({full, full, "ok", "ok", "yields 2"}));
  EXPECT_EQ(Snapshot(tmp / "src"), sources_before);
  EXPECT_TRUE(HoldsPattern(old_big, 3 * kMiB + 5, 2));
  EXPECT_FALSE(std::filesystem::exists(tmp / "d2/big.bin"));
  EXPECT_EQ(testing::ReadFile(tmp / "d1/small.txt"), "small one");
  EXPECT_EQ(testing::ReadFile(tmp / "d2/small.txt"), "small one");
  EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
}

// Root passes every permission check, so the refusals run in a child under another user.
TEST(WriteFaults, FoldersThatRefuseWritesAndSourcesThatRefuseReads) {
  TempDir tmp;
  const std::string a = tmp.Write("src/a.txt", "source a");
  const std::string secret = tmp.Write("src/secret.txt", "not for others");
  const std::string b = tmp.Write("src/b.txt", "source b");
  tmp.Write("ro/a.txt", "old a in a read-only folder");
  tmp.MakeDir("ro2");
  tmp.MakeDir("ok");
  testing::OpenToOthers(tmp.path());
  ::chmod(secret.c_str(), 0600);
  ::chmod((tmp / "ro").c_str(), 0555);
  ::chmod((tmp / "ro2").c_str(), 0555);
  ::chmod((tmp / "ok").c_str(), 0777);
  // Into a read-only folder, into a missing folder below a read-only one, into a writable one.
  const auto items = PlanItems({a, secret, b}, {tmp / "ro", tmp / "ro2/new", tmp / "ok"});
  const auto before = Snapshot(tmp.path());

  const auto child = RunInChild([&] {
    if (!testing::BecomeUnprivileged())
      return std::string("cannot drop privileges");
    auto run = RunItems(items);
    return OutcomeLines(run) + "reports " + std::to_string(run.reports.size()) + "\n";
  });

  ASSERT_TRUE(child.exited) << child.signal;
  const std::string denied = "failed: " + SystemErrorText(EACCES);
  // Each source into ro2/new reports the folder it could not make and fails for that
  // reason, not for the folder it then did not find.
  EXPECT_EQ(child.output, Lines({denied, denied, "ok", denied, denied, denied, denied, denied, "ok",
                                 "reports 3"}));
  auto after = Snapshot(tmp.path());
  EXPECT_EQ(after.erase("ok/a.txt") + after.erase("ok/b.txt"), 2u);
  EXPECT_EQ(after, before);
  EXPECT_EQ(testing::ReadFile(tmp / "ok/b.txt"), "source b");
  EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
}

TEST(WriteFaults, ADestinationFolderReplacedByAFileBetweenItems) {
  TempDir tmp;
  const std::string s1 = tmp.Write("src/1.txt", "one");
  const std::string s2 = tmp.Write("src/2.txt", "two");
  const std::string s3 = tmp.Write("src/3.txt", "three");
  tmp.Write("d/x/keep.txt", "kept");
  const std::vector<std::string> items = {s1 + " will be copied to " + tmp / "d/x/1.txt",
                                          s2 + " will be copied to " + tmp / "d/x/2.txt",
                                          s3 + " will be copied to " + tmp / "e/3.txt"};
  const auto sources_before = Snapshot(tmp / "src");

  const auto run = RunItems(items, [&](std::size_t k) {
    if (k == 1) {
      std::filesystem::rename(tmp / "d/x", tmp / "d/moved");
      tmp.Write("d/x", "a file where the folder was");
    }
  });

  EXPECT_EQ(OutcomeLines(run), Lines({"ok", "failed: " + SystemErrorText(ENOTDIR), "ok"}));
  EXPECT_EQ(testing::ReadFile(tmp / "d/x"), "a file where the folder was");
  EXPECT_EQ(testing::ReadFile(tmp / "d/moved/1.txt"), "one");
  EXPECT_EQ(testing::ReadFile(tmp / "d/moved/keep.txt"), "kept");
  EXPECT_EQ(testing::ReadFile(tmp / "e/3.txt"), "three");
  EXPECT_EQ(Snapshot(tmp / "src"), sources_before);
  EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
}

TEST(WriteFaults, ADestinationFolderReplacedByAFileWhileAFileIsCopiedIntoIt) {
  TempDir tmp;
  const std::size_t size = 20 * kMiB + 3;
  const std::string big = WritePatternFile(tmp.MakeDir("src") + "/big.bin", size, 7);
  const std::string old = WritePatternFile(tmp.MakeDir("d/y") + "/big.bin", kMiB, 8);
  bool replaced = false;

  const auto copied = Copy::CopyFileChecked(big, tmp / "d/y/big.bin", false, [&] {
    if (replaced)
      return;
    replaced = true;
    std::filesystem::rename(tmp / "d/y", tmp / "d/moved");
    tmp.Write("d/y", "a file where the folder was");
  });

  EXPECT_FALSE(copied.copied);
  EXPECT_EQ(copied.reason, SystemErrorText(ENOTDIR));
  EXPECT_EQ(testing::ReadFile(tmp / "d/y"), "a file where the folder was");
  EXPECT_TRUE(HoldsPattern(tmp / "d/moved/big.bin", kMiB, 8));
  EXPECT_TRUE(HoldsPattern(big, size, 7));
  // The temporary file went with its folder and is removed there.
  EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace duplora
