#pragma once

#include <mutex>
#include <string>
#include <unordered_set>

// Clearing a folder of what copies that ended mid-way (killed, or cut off by a power
// failure) left there.
namespace duplora::Copy {

// Removes every temporary in the folder open as folder_fd (O_PATH will do) that
// RemoveAbandonedTemporary takes for abandoned: those of this user that no live copy
// holds. A folder that cannot be read is left as it is; the copies do not depend on the
// clean-up.
void RemoveAbandonedTemporaries(int folder_fd);
// The same for the folder at a path.
void RemoveAbandonedTemporaries(const std::string& folder);

// The folders one run has cleared, so that each is cleared once, before the run's first
// copy into it. Shared by the threads of the run.
class ClearedFolders {
 public:
  void ClearOnce(const std::string& folder);

 private:
  std::mutex mutex_;
  std::unordered_set<std::string> cleared_;
};

}  // namespace duplora::Copy
