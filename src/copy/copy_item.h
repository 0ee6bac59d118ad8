#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "copy/copy_file.h"
#include "copy/copy_plan.h"
#include "fs/path_style.h"

// Carrying out one planned copy of the summary, shared by the window's copy run and the
// command line.
namespace duplora::Copy {

struct RunContext;

// A summary item taken apart: the text before the first " will be copied to " and the
// text after it (up to a second one, if any).
PlannedCopy SplitSummaryItem(const std::string& item_text);
// The same item taken apart where its source part ends (a length SummaryItems recorded
// for an item whose names hold the joining text); at the first occurrence when the text
// holds none there.
PlannedCopy SplitSummaryItem(const std::string& item_text, std::size_t source_length);

// Both paths end with a separator: the item copies a whole folder.
bool IsFolderItem(const PlannedCopy& item, PathStyle style = kNativePathStyle);

// The progress caption while an item is worked on: "Processing: " and the planned file
// name (empty for a folder item).
std::string ProgressCaption(const std::string& item_text, PathStyle style = kNativePathStyle);

// The places where an item's work can fail and go on, so a caller can number them.
enum class ItemStage {
  kCreateFolderPath,  // making a missing level of a file item's destination
  kCreateFolder,      // one attempt to make a folder item's destination folder
  kCopyFolder,        // the copy of a folder item's content
};

// How an item talks to its caller while it works.
struct ItemHooks {
  // Between the chunks of a large file.
  CopyYield yield;
  // A failure the run reports and then goes past, with the system's text.
  std::function<void(ItemStage, const std::string& description)> report;
  // A folder item's destination folder could not be made in 10 attempts.
  std::function<void(const std::string& folder)> folder_missing;
  // What the run's items share (the destination folders, each cleared of abandoned
  // temporaries before the run's first copy into it, and the sources open); none: the
  // item opens and clears on its own.
  RunContext* run = nullptr;
  // How many of a folder item's files may be copied at once (yield is then called on
  // several threads).
  unsigned jobs = 1;
  // A copy of the item starts (true) or ends (false) reading back what it wrote (with the
  // run's verify check), on the thread that copies.
  std::function<void(bool reading_back)> reading_back;
};

// What became of one item.
struct ItemOutcome {
  std::string destination;  // as planned
  bool copied = true;
  std::string reason;  // why not: the system's error text or one of the run's reasons
  // The subfolder below a folder item's destination that the reason is about (one kept
  // out of the copy); empty when it is about the destination as a whole.
  std::string failed_at{};
  std::uint64_t bytes = 0;  // copied: the file's, or the files' of a folder item
  // Where a report places the reason: the entry, else the destination.
  const std::string& ReportedPath() const { return failed_at.empty() ? destination : failed_at; }
};

// Carries out one planned copy. A file item gets every missing folder of its
// destination, its folder is cleared of abandoned temporaries (once per run), then the
// source file is copied over it (CopyFileInRun); a vanished
// source is left out, and an item whose folder could not be made fails with the reason
// the folder could not be made. A folder item is refused when its destination lies inside
// its source, by its path or by the device and inode of any folder of the source tree;
// otherwise its destination folder is made (10 attempts when its parent is missing) and
// the source folder's content is merged into it (CopyFolderContents).
ItemOutcome CopyPlannedItem(const PlannedCopy& item, const ItemHooks& hooks);

// The closing text of a run over total items, given the ones that were not copied:
// "Done.", and when some failed, a count and up to 10 of them with their reasons.
std::string RunClosingText(const std::vector<ItemOutcome>& not_copied, std::size_t total);

}  // namespace duplora::Copy
