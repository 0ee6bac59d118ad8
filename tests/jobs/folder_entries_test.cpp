// The list entries of chosen and named folders, the same for the window and the command
// line, and "Add All Subfolders In Folder" as both run it.
#include "jobs/folder_entries.h"

#include <gtest/gtest.h>

#include "jobs/subfolders_job.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace duplora::Jobs {
namespace {

using duplora::testing::ScriptedUi;
using duplora::testing::TempDir;
using Entries = std::vector<std::string>;

// FolderEntry collapses every run of separators into one and adds a single trailing separator, so
// "/home//ann" and "/home/ann//" both give "/home/ann/". The root "/" stays "/" and does not
// become "//".
TEST(FolderEntries, AFolderEntryEndsWithOneSeparatorAndHoldsNoDoubledOnes) {
  const struct {
    std::string folder, entry;
  } cases[] = {
      {"/", "/"},
      {"/home/ann", "/home/ann/"},
      {"/home/ann/", "/home/ann/"},
      {"/home//ann", "/home/ann/"},
      {"/home/ann//", "/home/ann/"},
      {"relative/dir", "relative/dir/"},
      {"name with spaces", "name with spaces/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(FolderEntry(c.folder), c.entry);
    // Checking the result rather than the input shows that every entry FolderEntry gives passes
    // EndsWithSeparator, including the root.
    EXPECT_TRUE(EndsWithSeparator(FolderEntry(c.folder)));
  }
  // The empty string has no last character, so it does not count as ending with a separator.
  EXPECT_FALSE(EndsWithSeparator(""));
}

// SourceEntry looks at the file system. An existing folder gains one trailing separator, while a
// regular file or a path that does not exist comes back exactly as given.
TEST(FolderEntries, ASourceIsAFolderEntryOnlyWhenItNamesAnExistingFolder) {
  TempDir tmp;
  tmp.MakeDir("photos");
  tmp.Write("report.pdf", "r");
  const struct {
    std::string given, entry;
  } cases[] = {
      {tmp / "photos", tmp / "photos/"},
      {tmp / "photos/", tmp / "photos/"},
      {tmp / "report.pdf", tmp / "report.pdf"},
      // Not there (yet): taken as given, doubled separators and all, so the run reports it.
      {tmp / "missing", tmp / "missing"},
      {tmp / "gone//x", tmp / "gone//x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(SourceEntry(c.given), c.entry);
  }
}

// The file R/A/file.txt is left out because only folders are listed. The expected order gives both
// folders directly below R before R/A/A1, one level at a time.
TEST(SubfoldersJob, TheChosenFolderComesFirstThenEveryFolderBelowInWalkOrder) {
  TempDir tmp;
  for (const char* folder : {"R/A/A1", "R/B"})
    tmp.MakeDir(folder);
  tmp.Write("R/A/file.txt", "not a folder");
  for (const std::string& chosen : {tmp / "R", tmp / "R/"}) {
    SCOPED_TRACE(chosen);
    ScriptedUi ui;
    SubfoldersJob job(chosen);
    // Both spellings of the chosen folder, with and without the trailing separator, give the same
    // entry.
    EXPECT_EQ(job.Entry(), tmp / "R/");
    job.Walk(ui);
    EXPECT_EQ(job.TakeFoldersBelow(), (Entries{tmp / "R/A/", tmp / "R/B/", tmp / "R/A/A1/"}));
    // A second take gives an empty list, so the folders below are handed over only once.
    EXPECT_EQ(job.TakeFoldersBelow(), Entries{});
    // A walk over readable folders shows no message box.
    EXPECT_TRUE(ui.CallsOf("MsgBox").empty());
  }
}

TEST(SubfoldersJob, AFolderWithNothingBelowGivesOnlyItsOwnEntry) {
  TempDir tmp;
  tmp.MakeDir("empty");
  ScriptedUi ui;
  SubfoldersJob job(tmp / "empty");
  job.Walk(ui);
  EXPECT_EQ(job.Entry(), tmp / "empty/");
  // An empty folder still has its own entry, but nothing is listed below it.
  EXPECT_EQ(job.TakeFoldersBelow(), Entries{});
}

}  // namespace
}  // namespace duplora::Jobs
