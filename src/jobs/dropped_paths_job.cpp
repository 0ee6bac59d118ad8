/*
 * Reads a dropped path's attributes for the folder bit; unreadable attributes mean not a folder.
 */
#include "jobs/dropped_paths_job.h"

#include "fs/attributes.h"

namespace duplora::Jobs {

bool IsDroppedFolder(const std::string& path) {
  const std::optional<int> attributes = TryGetAttributes(path);
  return attributes && (*attributes & FileAttribute::kDirectory) != 0;
}

}  // namespace duplora::Jobs
