/*
 * Exercises CopyPlannedItem, which carries out one planned source and destination pair, together
 * with the run helpers that split a summary line, caption progress and write the closing text. A
 * trailing separator marks a folder item, whose source contents are merged into the destination
 * folder; anything else is a file item, whose missing parent levels are made first. Problems reach
 * the caller through ItemHooks: report with an ItemStage and a text, and folder_missing with a
 * folder path, and Recorder keeps both so that tests can count them. Tests that need chroot,
 * dropped privileges or special mounts run in a child through RunInChild and skip where the system
 * refuses.
 */
#include "copy/copy_item.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/messages.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::Copy {
namespace {

using duplora::testing::ReadFile;
using duplora::testing::TempDir;

// lstat, so a dangling link still counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Records what an item told its caller.
struct Recorder {
  // Each report in arrival order, with the stage it came from.
  std::vector<std::pair<ItemStage, std::string>> reports;
  std::vector<std::string> missing_folders;
  // The hooks capture this, so the Recorder must outlive every copy that uses them.
  ItemHooks hooks() {
    ItemHooks h;
    h.report = [this](ItemStage stage, const std::string& text) {
      reports.emplace_back(stage, text);
    };
    h.folder_missing = [this](const std::string& folder) { missing_folders.push_back(folder); };
    return h;
  }
};

// d/temp exists, so text and text/testing are the two levels to make; no report is expected when
// they are all made.
TEST(CopyPlannedItem, FileItemMakesEveryMissingLevel) {
  TempDir tmp;
  const std::string source = tmp.Write("c/test/text/testing/1.txt", "one");
  tmp.MakeDir("d/temp");
  const std::string destination = tmp / "d/temp/text/testing/1.txt";
  Recorder rec;
  const ItemOutcome outcome = CopyPlannedItem({source, destination}, rec.hooks());
  EXPECT_TRUE(outcome.copied) << outcome.reason;
  EXPECT_EQ(ReadFile(destination), "one");
  EXPECT_TRUE(rec.reports.empty());
}

// A missing source is an outcome, not a stage report: the reason is kSourceNotFound and the hooks
// stay silent.
TEST(CopyPlannedItem, VanishedSourceLeavesTheDestinationAlone) {
  TempDir tmp;
  const std::string destination = tmp.Write("d/1.txt", "old");
  Recorder rec;
  const ItemOutcome outcome = CopyPlannedItem({tmp / "gone.txt", destination}, rec.hooks());
  EXPECT_FALSE(outcome.copied);
  EXPECT_EQ(outcome.destination, destination);
  EXPECT_EQ(outcome.reason, Text::kSourceNotFound);
  EXPECT_EQ(ReadFile(destination), "old");
  EXPECT_TRUE(rec.reports.empty());
}

// Items run one after another, so the second replaces what the first wrote.
TEST(CopyPlannedItem, TwoItemsToOneDestinationTheSecondWins) {
  TempDir tmp;
  const std::string first = tmp.Write("a/1.txt", "first");
  const std::string second = tmp.Write("b/1.txt", "second");
  const std::string destination = tmp / "t/1.txt";
  Recorder rec;
  EXPECT_TRUE(CopyPlannedItem({first, destination}, rec.hooks()).copied);
  EXPECT_TRUE(CopyPlannedItem({second, destination}, rec.hooks()).copied);
  EXPECT_EQ(ReadFile(destination), "second");
}

// Making blocker/sub fails with ENOTDIR; it is reported once as kCreateFolderPath, the item fails
// with the same reason, and the blocking file is untouched.
TEST(CopyPlannedItem, FileItemThroughAFileIsReportedAndNotCopied) {
  TempDir tmp;
  const std::string source = tmp.Write("s.txt", "s");
  tmp.Write("blocker", "a file where a folder is wanted");
  const std::string destination = tmp / "blocker/sub/s.txt";
  Recorder rec;
  const ItemOutcome outcome = CopyPlannedItem({source, destination}, rec.hooks());
  EXPECT_FALSE(outcome.copied);
  EXPECT_EQ(outcome.reason, SystemErrorText(ENOTDIR));
  ASSERT_EQ(rec.reports.size(), 1u);
  EXPECT_EQ(rec.reports[0].first, ItemStage::kCreateFolderPath);
  EXPECT_EQ(rec.reports[0].second, SystemErrorText(ENOTDIR));
  EXPECT_EQ(ReadFile(tmp / "blocker"), "a file where a folder is wanted");
}

TEST(CopyPlannedItem, FileItemOntoItsOwnSourceIsNotTouched) {
  TempDir tmp;
  const std::string source = tmp.Write("d/1.txt", "mine");
  Recorder rec;
  // Doubled slashes still name the source, so the item is refused as kSameFile.
  const ItemOutcome outcome = CopyPlannedItem({source, tmp.path() + "//d//1.txt"}, rec.hooks());
  EXPECT_FALSE(outcome.copied);
  EXPECT_EQ(outcome.reason, Text::kSameFile);
  EXPECT_EQ(ReadFile(source), "mine");
}

// A folder planned into the root folder ("/" with levels 0) merges into the root folder,
// as "D:\\" leaves a folder to copy into. The child sees a temporary folder as its root.
TEST(CopyPlannedItem, FolderItemIntoTheRootFolder) {
  TempDir tmp;
  tmp.Write("root/src/c/1.txt", "one");
  tmp.Write("root/src/c/sub/2.txt", "two");
  tmp.Write("root/old.txt", "stays");
  const auto before = duplora::testing::Snapshot(tmp / "root");
  const std::string root = tmp / "root";
  struct stat root_before;
  ASSERT_EQ(::stat(root.c_str(), &root_before), 0);
  // chroot makes tmp/root the child's "/", so the plan really targets the root folder.
  const auto child = duplora::testing::RunInChild([&]() -> std::string {
    // chroot needs privilege; a refusal is returned as text and turned into a skip below.
    if (::chroot(root.c_str()) != 0 || ::chdir("/") != 0)
      return "refused: " + SystemErrorText(errno);
    // One folder item planned into "/" is expected, and SplitSummaryItem takes its pair from the
    // summary line.
    const auto items = duplora::testing::PlanItems({"/src/c/"}, {"/"});
    if (items.size() != 1)
      return "plan of " + std::to_string(items.size()) + " items";
    const PlannedCopy planned = SplitSummaryItem(items[0]);
    if (planned.destination != "/")
      return "planned into " + planned.destination;
    Recorder rec;
    const ItemOutcome outcome = CopyPlannedItem(planned, rec.hooks());
    // The answer packs the copied flag, the report count and the missing-folder count, so "copied
    // 0 0" means success with no hook calls.
    return (outcome.copied ? "copied" : "not copied: " + outcome.reason) + " " +
           std::to_string(rec.reports.size()) + " " + std::to_string(rec.missing_folders.size());
  });
  ASSERT_TRUE(child.exited);
  if (child.output.rfind("refused: ", 0) == 0)
    GTEST_SKIP() << child.output;
  EXPECT_EQ(child.output, "copied 0 0");
  // The contents of c appear directly in the root, while src and old.txt stay, so the copy is a
  // merge and not a move.
  auto expected = before;
  expected["1.txt"] = before.at("src/c/1.txt");
  expected["sub"] = before.at("src/c/sub");
  expected["sub/2.txt"] = before.at("src/c/sub/2.txt");
  EXPECT_EQ(duplora::testing::SnapshotChanges(expected, duplora::testing::Snapshot(root)), "");
  struct stat root_after;
  ASSERT_EQ(::stat(root.c_str(), &root_after), 0);
  // Merging into the root must not change the root folder's own mode.
  EXPECT_EQ(root_after.st_mode, root_before.st_mode);
}

TEST(CopyPlannedItem, FolderItemMergesIntoAnExistingFolder) {
  TempDir tmp;
  tmp.Write("a/b/c/top.txt", "new top");
  tmp.Write("a/b/c/sub/deep.txt", "deep");
  ::symlink("top.txt", (tmp / "a/b/c/link").c_str());
  tmp.Write("d/temp/c/top.txt", "old top");
  tmp.Write("d/temp/c/keep.txt", "kept");
  ::chmod((tmp / "d/temp/c/top.txt").c_str(), 0444);
  Recorder rec;
  // The existing top.txt is read-only, so replacing it must not open it for writing; keep.txt has
  // no source and must stay.
  const ItemOutcome outcome = CopyPlannedItem({tmp / "a/b/c/", tmp / "d/temp/c/"}, rec.hooks());
  EXPECT_TRUE(outcome.copied) << outcome.reason;
  EXPECT_EQ(ReadFile(tmp / "d/temp/c/top.txt"), "new top");
  EXPECT_EQ(ReadFile(tmp / "d/temp/c/keep.txt"), "kept");
  EXPECT_EQ(ReadFile(tmp / "d/temp/c/sub/deep.txt"), "deep");
  char target[64] = {};
  // readlink does not add a terminator; the zeroed buffer and size minus one keep one for
  // EXPECT_STREQ, and 7 is the length of "top.txt".
  EXPECT_EQ(::readlink((tmp / "d/temp/c/link").c_str(), target, sizeof target - 1), 7);
  EXPECT_STREQ(target, "top.txt");
  EXPECT_TRUE(rec.reports.empty());
}

TEST(CopyPlannedItem, FolderItemMakesItsFolderThenCopies) {
  TempDir tmp;
  tmp.Write("a/b/c/1.txt", "1");
  tmp.MakeDir("d/temp");
  Recorder rec;
  EXPECT_TRUE(CopyPlannedItem({tmp / "a/b/c/", tmp / "d/temp/c/"}, rec.hooks()).copied);
  EXPECT_EQ(ReadFile(tmp / "d/temp/c/1.txt"), "1");
}

TEST(CopyPlannedItem, FolderItemWithAMissingParentTriesTenTimes) {
  TempDir tmp;
  tmp.Write("a/c/1.txt", "1");
  Recorder rec;
  const ItemOutcome outcome =
      CopyPlannedItem({tmp / "a/c/", tmp / "missing/parent/c/"}, rec.hooks());
  EXPECT_FALSE(outcome.copied);
  EXPECT_EQ(outcome.reason, SystemErrorText(ENOENT));
  ASSERT_EQ(rec.reports.size(), 10u);
  for (const auto& report : rec.reports) {
    EXPECT_EQ(report.first, ItemStage::kCreateFolder);
    EXPECT_EQ(report.second, SystemErrorText(ENOENT));
  }
  EXPECT_EQ(rec.missing_folders, (std::vector<std::string>{tmp / "missing/parent/c"}));
  EXPECT_FALSE(Exists(tmp / "missing"));
}

// In a child: gives `d` the fault, copies a file item that needs two new levels below `d`
// and a folder item that needs one, and answers what happened, one line each: the
// outcomes and reports of the items, what changed in `d`, and whether the sources did.
std::string CopyBelowAFault(const TempDir& tmp, testing::FolderFault fault, bool unprivileged) {
  const std::string d = tmp / "d";
  // An empty answer means the fault is in place; any other text says why it was refused and
  // becomes a skip.
  if (const std::string refused = testing::MakeFolderFault(fault, d); !refused.empty())
    return "skip: " + refused;
  // Privileges are dropped after the fault is made, because making it may need them.
  if (unprivileged && !testing::BecomeUnprivileged())
    return "skip: cannot drop privileges";
  // Snapshots are taken after the fault exists, so only the copies' own changes are reported.
  const auto d_before = testing::Snapshot(d);
  const auto sources_before = testing::Snapshot(tmp / "src");

  std::string answer;
  const auto copy = [&](const PlannedCopy& item) {
    Recorder rec;
    const ItemOutcome outcome = CopyPlannedItem(item, rec.hooks());
    answer += outcome.copied ? "ok\n" : "failed: " + outcome.reason + "\n";
    for (const auto& [stage, text] : rec.reports)
      answer += (stage == ItemStage::kCreateFolderPath ? "level: " : "folder: ") + text + "\n";
    for (const auto& folder : rec.missing_folders)
      answer += "missing " + folder + "\n";
  };
  copy({tmp / "src/a.txt", d + "/new/deeper/a.txt"});
  copy({tmp / "src/tree/", d + "/tree/"});
  answer += testing::SnapshotChanges(d_before, testing::Snapshot(d));
  if (testing::Snapshot(tmp / "src") != sources_before)
    answer += "sources changed\n";
  return answer;
}

TEST(CopyPlannedItem, AFolderThatCannotBeMadeFailsWithTheReasonItCouldNotBeMade) {
  using testing::FolderFault;
  struct Case {
    const char* name;
    FolderFault fault;
    bool unprivileged;
    int error;  // 0: both items are copied
  };
  const std::vector<Case> cases = {
      {"read-only folder, as root", FolderFault::kReadOnlyFolder, false, 0},
      {"read-only folder, unprivileged", FolderFault::kReadOnlyFolder, true, EACCES},
      {"read-only file system, as root", FolderFault::kReadOnlyMount, false, EROFS},
      {"read-only file system, unprivileged", FolderFault::kReadOnlyMount, true, EROFS},
      {"no inodes left, as root", FolderFault::kNoInodes, false, ENOSPC},
      {"no inodes left, unprivileged", FolderFault::kNoInodes, true, ENOSPC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    tmp.Write("src/a.txt", "a");
    tmp.Write("src/tree/b.txt", "b");
    // The fault's mount would hide anything inside d, so d starts empty.
    if (c.fault == FolderFault::kNoInodes)
      tmp.MakeDir("d");  // the mount hides what the folder holds
    else
      tmp.Write("d/keep.txt", "kept");
    // An unprivileged child must be able to reach d through the temporary folder.
    testing::OpenToOthers(tmp.path());
    ::chmod((tmp / "d").c_str(), 0777);  // only the fault refuses

    const auto child =
        testing::RunInChild([&] { return CopyBelowAFault(tmp, c.fault, c.unprivileged); });
    ASSERT_TRUE(child.exited) << child.signal;
    // The rows that need mounts come last: where mounting is refused, they are skipped.
    if (child.output.rfind("skip: ", 0) == 0)
      GTEST_SKIP() << c.name << ": " << child.output.substr(6);
    std::string expected;
    if (c.error == 0) {
      // Success makes new, new/deeper and a.txt for the file item, and tree and tree/b.txt for the
      // folder item.
      expected =
          "ok\nok\nmade new\nmade new/deeper\nmade new/deeper/a.txt\nmade tree\nmade "
          "tree/b.txt\n";
    } else {
      const std::string reason = SystemErrorText(c.error);
      // Each missing level of the file item is reported, and the item fails with the same
      // reason, not for the folder it then did not find.
      expected = "failed: " + reason + "\n";
      // Two levels, new and new/deeper, are each reported, and then the folder item's ten attempts
      // and its missing folder follow; nothing may have changed in d or in the sources.
      for (int level = 0; level < 2; ++level)
        expected += "level: " + reason + "\n";
      expected += "failed: " + reason + "\n";
      for (int attempt = 0; attempt < 10; ++attempt)
        expected += "folder: " + reason + "\n";
      expected += "missing " + tmp / "d/tree" + "\n";
    }
    EXPECT_EQ(child.output, expected);
  }
}

TEST(CopyPlannedItem, FolderIsNeverCopiedIntoItself) {
  TempDir tmp;
  tmp.Write("src/c/1.txt", "1");
  ::symlink((tmp / "src").c_str(), (tmp / "via").c_str());
  struct Case {
    std::string source, destination, created;
  };
  // Same folder, doubled slash, one and three levels below, through the link to src, and src
  // itself into its own child; created names the first folder that must not be made, so the check
  // comes before any folder is created.
  const std::vector<Case> cases = {
      {tmp / "src/c/", tmp / "src/c/", ""},
      {tmp / "src/c/", tmp / "src/c//", ""},
      {tmp / "src/c/", tmp / "src/c/c/", tmp / "src/c/c"},
      {tmp / "src/c/", tmp / "src/c/x/y/c/", tmp / "src/c/x"},
      {tmp / "src/c/", tmp / "via/c/new/", tmp / "src/c/new"},
      {tmp / "src/", tmp / "via/c/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    Recorder rec;
    const ItemOutcome outcome = CopyPlannedItem({c.source, c.destination}, rec.hooks());
    EXPECT_FALSE(outcome.copied);
    EXPECT_EQ(outcome.reason, Text::kInsideSource);
    EXPECT_TRUE(rec.reports.empty());
    if (!c.created.empty()) {
      EXPECT_FALSE(Exists(c.created));
    }
  }
  // A sibling whose name starts the same is not inside.
  Recorder rec;
  // src/cc starts with the same text as src/c but is a sibling, so it is copied.
  EXPECT_TRUE(CopyPlannedItem({tmp / "src/c/", tmp / "src/cc/"}, rec.hooks()).copied);
  EXPECT_EQ(ReadFile(tmp / "src/cc/1.txt"), "1");
}

TEST(CopyPlannedItem, FolderCopyFailureIsReportedOnce) {
  TempDir tmp;
  tmp.Write("a/c/x", "x");
  tmp.Write("a/c/y", "y");
  tmp.Write("a/c/z", "z");
  // Non-empty folders where the files x and y would go: both renames fail.
  tmp.Write("d/c/x/inner", "i");
  tmp.Write("d/c/y/inner", "i");
  Recorder rec;
  // x and y meet non-empty folders and their renames fail with EISDIR, yet the hooks get a single
  // kCopyFolder report.
  const ItemOutcome outcome = CopyPlannedItem({tmp / "a/c/", tmp / "d/c/"}, rec.hooks());
  EXPECT_FALSE(outcome.copied);
  EXPECT_EQ(outcome.reason, SystemErrorText(EISDIR));
  ASSERT_EQ(rec.reports.size(), 1u);
  EXPECT_EQ(rec.reports[0].first, ItemStage::kCopyFolder);
  EXPECT_EQ(ReadFile(tmp / "d/c/z"), "z");  // the rest still went
  EXPECT_EQ(ReadFile(tmp / "d/c/x/inner"), "i");
}

TEST(CopyRun, SplitAndCaption) {
  // The source is the text before " will be copied to " and the destination is the text after it.
  const PlannedCopy item = SplitSummaryItem("C:\\x\\1.txt will be copied to D:\\t\\12.txt");
  EXPECT_EQ(item.source, "C:\\x\\1.txt");
  EXPECT_EQ(item.destination, "D:\\t\\12.txt");
  // With the separator twice, the destination ends at the second one and the rest is dropped.
  const PlannedCopy twice = SplitSummaryItem("/a will be copied to /b will be copied to /c");
  EXPECT_EQ(twice.source, "/a");
  EXPECT_EQ(twice.destination, "/b");
  EXPECT_TRUE(IsFolderItem({"/a/c/", "/t/c/"}, PathStyle::Posix));
  // A destination without a trailing separator makes a file item, even when the source has one.
  EXPECT_FALSE(IsFolderItem({"/a/c/", "/t/c/2."}, PathStyle::Posix));
  EXPECT_TRUE(IsFolderItem({"C:\\a\\c\\", "D:\\t\\c\\"}, PathStyle::Windows));

  struct Case {
    std::string item;
    PathStyle style;
    std::string caption;
  };
  // The caption names the destination's last component in the given path style; a folder
  // destination ends in a separator, so its name is empty.
  const std::vector<Case> cases = {
      {"C:\\x\\1.txt will be copied to D:\\t\\12.txt", PathStyle::Windows, "Processing: 12.txt"},
      {"/x/1.txt will be copied to /t/12.txt", PathStyle::Posix, "Processing: 12.txt"},
      {"/a/c/ will be copied to /t/c/", PathStyle::Posix, "Processing: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(ProgressCaption(c.item, c.style), c.caption);
  }
}

TEST(CopyRun, ClosingText) {
  std::vector<ItemOutcome> failed;
  // With no failures the text is only "Done."; otherwise a blank line, "N of total items were not
  // copied:" and one line per failure, joined by CRLF.
  EXPECT_EQ(RunClosingText(failed, 5), "Done.");
  failed.push_back({"/t/1.txt", false, "source file not found"});
  failed.push_back({"/t/c/", false, "destination is inside the source folder"});
  EXPECT_EQ(RunClosingText(failed, 5),
            "Done.\r\n\r\n2 of 5 items were not copied:\r\n/t/1.txt: source file not "
            "found\r\n/t/c/: destination is inside the source folder");
  // A subfolder left out of a folder item is named in its place.
  ItemOutcome left_out{"/t/c/", false, Text::kDestinationIsLink};
  left_out.failed_at = "/t/c/sub";
  // failed_at, when set, is named in place of the item's destination.
  EXPECT_EQ(RunClosingText({left_out}, 1),
            "Done.\r\n\r\n1 of 1 items were not copied:\r\n/t/c/sub: destination is a symbolic "
            "link");
  failed.clear();
  for (int i = 1; i <= 12; ++i)
    failed.push_back({"/t/" + std::to_string(i), false, "why"});
  // Twelve failures list the first ten and add "and 2 more." for the rest.
  std::string expected = "Done.\r\n\r\n12 of 20 items were not copied:";
  for (int i = 1; i <= 10; ++i)
    expected += "\r\n/t/" + std::to_string(i) + ": why";
  expected += "\r\nand 2 more.";
  EXPECT_EQ(RunClosingText(failed, 20), expected);
}

}  // namespace
}  // namespace duplora::Copy
