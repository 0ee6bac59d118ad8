/*
 * Keeps, per folder path and under one mutex, the count of items still expected there and whether
 * any of them wrote; Done erases the entry when its last item reports.
 */
#include "copy/folder_flushes.h"

namespace duplora::Copy {

void FolderFlushes::Expect(const std::string& folder) {
  const std::lock_guard lock(mutex_);
  ++pending_[folder].left;
}

bool FolderFlushes::Done(const std::string& folder, bool wrote) {
  const std::lock_guard lock(mutex_);
  const auto it = pending_.find(folder);
  if (it == pending_.end())
    return wrote;
  Pending& pending = it->second;
  pending.wrote = pending.wrote || wrote;
  if (--pending.left > 0)
    return false;
  const bool flush = pending.wrote;
  pending_.erase(it);
  return flush;
}

}  // namespace duplora::Copy
