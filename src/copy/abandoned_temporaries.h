#pragma once

#include <string>
#include <vector>

// Clearing a folder of what copies that ended mid-way (killed, or cut off by a power
// failure) left there.
namespace duplora::Copy {

// Removes every temporary in the folder open as folder_fd (O_PATH will do) that
// RemoveAbandonedTemporary takes for abandoned: those of this user that no live copy
// holds. A folder that cannot be read is left as it is (answered false); the copies do
// not depend on the clean-up. With `names`, every other name the folder holds goes there.
bool RemoveAbandonedTemporaries(int folder_fd, std::vector<std::string>* names = nullptr);
// The same for the folder at a path.
void RemoveAbandonedTemporaries(const std::string& folder);

}  // namespace duplora::Copy
