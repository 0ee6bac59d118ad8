/*
 * Keeps the chosen folder and the collection that the walk fills, which starts with that folder;
 * Walk fills it, then TakeFoldersBelow hands out every entry after the first.
 */
#include "jobs/subfolders_job.h"

#include <iterator>

#include "fs/path_style.h"
#include "jobs/folder_entries.h"

namespace duplora::Jobs {

SubfoldersJob::SubfoldersJob(const std::string& chosen)
    : chosen_(chosen),
      folders_{EndsWithSeparator(chosen) ? chosen : chosen + Separator(kNativePathStyle)} {}

std::string SubfoldersJob::Entry() const {
  return FolderEntry(chosen_);
}

void SubfoldersJob::Walk(Ui& ui, AddFolder::FolderSystem& system,
                         AddFolder::WalkObserver& observer) {
  AddFolder::GetSubDirectories2016(ui, folders_, true, system, observer);
}

std::vector<std::string> SubfoldersJob::TakeFoldersBelow() {
  // The chosen folder is first in the collection and listed already.
  std::vector<std::string> below;
  if (folders_.size() > 1)
    below.assign(std::make_move_iterator(folders_.begin() + 1),
                 std::make_move_iterator(folders_.end()));
  // Drops the moved-from strings and keeps only the chosen folder, so {"/a/", "/a/b", "/a/c"}
  // gives back {"/a/b", "/a/c"}, and a second call without a new Walk returns an empty list.
  folders_.resize(1);
  return below;
}

}  // namespace duplora::Jobs
