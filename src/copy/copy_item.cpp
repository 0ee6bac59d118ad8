#include "copy/copy_item.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "copy/copy_checks.h"
#include "copy/copy_plan.h"
#include "copy/destination_folders.h"
#include "copy/folder_copy.h"
#include "copy/run_context.h"
#include "core/errors.h"
#include "core/messages.h"
#include "fs/path_helpers.h"

namespace duplora::Copy {

namespace {

constexpr int kFolderAttempts = 10;
constexpr std::size_t kListedFailures = 10;

bool HoldsNul(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

ItemOutcome NotCopied(const std::string& destination, std::string reason) {
  return {destination, false, std::move(reason)};
}

void Report(const ItemHooks& hooks, ItemStage stage, const std::string& description) {
  if (hooks.report)
    hooks.report(stage, description);
}

// What the item's copies make sure of: the run's checks, telling the item's read-backs.
CopyChecks ItemChecks(const ItemHooks& hooks) {
  CopyChecks checks = hooks.run != nullptr ? hooks.run->checks : CopyChecks{};
  checks.reading_back = hooks.reading_back;
  return checks;
}

ItemOutcome CopyFolderItem(const PlannedCopy& item, const ItemHooks& hooks) {
  // Without its trailing separator; the root folder keeps its only one.
  const auto without_separator = [](const std::string& path) {
    return path.size() == 1 ? path : path.substr(0, path.size() - 1);
  };
  const std::string folder = without_separator(item.destination);
  const std::string source_folder = without_separator(item.source);
  if (DestinationInsideSource(source_folder, folder))
    return NotCopied(item.destination, Text::kInsideSource);
  // The same again by the identities of every folder of the source tree, so that a
  // destination reached through a bind mount of a source folder is refused too.
  const SourceFolders source_folders = SourceFolders::Of(source_folder);
  if (DestinationInsideFolders(source_folders, folder))
    return NotCopied(item.destination, Text::kInsideSource);
  std::string last_failure;
  bool made = false;
  for (int attempts = 0; !Main::IsDirectory(folder) && attempts < kFolderAttempts; ++attempts) {
    // One level only: this fails while the parent folder is missing. The folder is the
    // owner's alone until the copy gives it the source folder's permissions.
    if (::mkdir(folder.c_str(), 0700) == 0) {
      made = true;
    } else {
      last_failure = SystemErrorText(errno);
      Report(hooks, ItemStage::kCreateFolder, last_failure);
    }
  }
  if (!Main::IsDirectory(folder)) {
    if (hooks.folder_missing)
      hooks.folder_missing(folder);
    return NotCopied(item.destination,
                     last_failure.empty() ? SystemErrorText(ENOENT) : last_failure);
  }
  const FolderCopyResult copied = CopyFolderContents(source_folder, folder, source_folders, made,
                                                     hooks.yield, hooks.jobs, ItemChecks(hooks));
  if (copied.ok()) {
    ItemOutcome outcome{item.destination, true, {}};
    outcome.bytes = copied.bytes;
    return outcome;
  }
  Report(hooks, ItemStage::kCopyFolder, copied.first_reason);
  ItemOutcome outcome = NotCopied(item.destination, copied.first_reason);
  outcome.failed_at = copied.first_path;
  return outcome;
}

// Makes every level above the file that is missing, from the left; answers why the first
// that could not be made failed, or nothing.
std::string MakeMissingLevels(const std::string& destination, const ItemHooks& hooks) {
  std::string folder_failure;
  std::string running;
  running.reserve(destination.size());
  std::size_t start = 0;
  struct stat st;
  for (auto at = destination.find('/'); at != std::string::npos;
       start = at + 1, at = destination.find('/', start)) {
    running.append(destination, start, at + 1 - start);
    if (::stat(running.c_str(), &st) == 0)
      continue;
    try {
      Main::CreateFolderPath(running);
    } catch (const std::exception& e) {
      if (folder_failure.empty())
        folder_failure = e.what();
      Report(hooks, ItemStage::kCreateFolderPath, e.what());
    }
  }
  return folder_failure;
}

// Flushes the folder after the entries the run's items made in it; a copy that took its
// place there fails when its entry may not last.
void FlushFolderOf(const std::string& folder_path, RunContext& run, FileCopyResult& copied) {
  const auto folder = run.folders.Enter(folder_path);
  const int err = folder ? FlushFolder(folder->fd()) : errno;
  if (err != 0 && copied.copied) {
    copied = {false, SystemErrorText(err)};
    copied.error = err;
  }
}

ItemOutcome CopyFileItem(const PlannedCopy& item, const ItemHooks& hooks) {
  const std::string& destination = item.destination;
  std::optional<RunContext> own;
  RunContext& run = hooks.run != nullptr ? *hooks.run : own.emplace();
  const std::string parent = ParentFolder(destination);
  FileCopyResult copied;
  std::string folder_failure;  // why the first missing level could not be made
  // A folder the run opened earlier may have gone since: then once more from the start.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // When the destination's folder opens, every level above it exists and none needs a
    // look.
    auto folder = run.folders.Enter(parent);
    if (!folder && destination.find('/') != std::string::npos) {
      folder_failure = MakeMissingLevels(destination, hooks);
      folder = run.folders.Enter(parent);
    }
    if (!folder) {
      copied = {false, SystemErrorText(errno)};
      break;
    }
    copied = CopyFileInRun(item.source, destination, run, *folder, hooks.yield, ItemChecks(hooks));
    if (!copied.folder_gone)
      break;
    run.folders.Forget(parent);
  }
  if ((run.checks.fsync || run.checks.verify) && run.flushes.Done(parent, copied.copied))
    FlushFolderOf(parent, run, copied);
  if (copied.copied) {
    ItemOutcome outcome{destination, true, {}};
    outcome.bytes = copied.bytes;
    return outcome;
  }
  // A source that cannot be found is left out; its destination is not touched.
  if (copied.source_missing)
    return NotCopied(destination, Text::kSourceNotFound);
  // Without its folder the copy can only fail for want of it ("No such file or
  // directory"); the folder's own failure says why.
  return NotCopied(destination, folder_failure.empty() ? copied.reason : folder_failure);
}

}  // namespace

PlannedCopy SplitSummaryItem(const std::string& item_text) {
  const std::size_t length = std::strlen(kWillBeCopiedTo);
  const auto at = item_text.find(kWillBeCopiedTo);
  if (at == std::string::npos)
    return {item_text, {}};
  const auto end = item_text.find(kWillBeCopiedTo, at + length);
  return {item_text.substr(0, at),
          item_text.substr(at + length, end == std::string::npos ? end : end - at - length)};
}

PlannedCopy SplitSummaryItem(const std::string& item_text, std::size_t source_length) {
  const std::string_view joiner(kWillBeCopiedTo);
  if (source_length > item_text.size() ||
      item_text.compare(source_length, joiner.size(), joiner) != 0) {
    return SplitSummaryItem(item_text);
  }
  return {item_text.substr(0, source_length), item_text.substr(source_length + joiner.size())};
}

bool IsFolderItem(const PlannedCopy& item, PathStyle style) {
  const char sep = Separator(style);
  return !item.source.empty() && item.source.back() == sep && !item.destination.empty() &&
         item.destination.back() == sep;
}

std::string ProgressCaption(const std::string& item_text, PathStyle style) {
  return Text::kProcessing + Main::GetFileName(item_text, style);
}

ItemOutcome CopyPlannedItem(const PlannedCopy& item, const ItemHooks& hooks) {
  // A path holding a NUL byte names no file: the system would take it only up to that
  // byte, which names another file or folder than the one planned.
  if (HoldsNul(item.destination))
    return NotCopied(item.destination, SystemErrorText(EINVAL));
  if (HoldsNul(item.source))
    return NotCopied(item.destination, Text::kSourceNotFound);
  return IsFolderItem(item) ? CopyFolderItem(item, hooks) : CopyFileItem(item, hooks);
}

std::string RunClosingText(const std::vector<ItemOutcome>& not_copied, std::size_t total) {
  std::string text = Text::kDone;
  if (not_copied.empty())
    return text;
  text += "\r\n\r\n" + std::to_string(not_copied.size()) + " of " + std::to_string(total) +
          Text::kItemsNotCopied;
  for (std::size_t i = 0; i < not_copied.size() && i < kListedFailures; ++i) {
    text += "\r\n" + not_copied[i].ReportedPath() + ": " + not_copied[i].reason;
  }
  if (not_copied.size() > kListedFailures) {
    text += "\r\nand " + std::to_string(not_copied.size() - kListedFailures) + Text::kAndMore;
  }
  return text;
}

}  // namespace duplora::Copy
