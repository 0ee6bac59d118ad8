#include "copy/abandoned_temporaries.h"

#include <dirent.h>
#include <fcntl.h>

#include <memory>
#include <string_view>
#include <vector>

#include "copy/copy_file.h"
#include "copy/temporary_file.h"
#include "fs/file_descriptor.h"

namespace duplora::Copy {

bool RemoveAbandonedTemporaries(int folder_fd, std::vector<std::string>* names) {
  // The names first, then the removals, so the listing does not meet its own changes.
  std::vector<std::string> temporaries;
  {
    FileDescriptor listed(::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listed)
      return false;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listed.get()), ::closedir);
    if (!dir)
      return false;
    listed.release();
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string_view name = entry->d_name;
      if (IsCopyTemporaryName(name))
        temporaries.emplace_back(name);
      else if (names != nullptr && name != "." && name != "..")
        names->emplace_back(name);
    }
    if (errno != 0)
      return false;
  }
  for (const auto& name : temporaries) {
    // One that stays (a live copy's, another user's) is a name the folder holds.
    if (!RemoveAbandonedTemporary(folder_fd, name) && names != nullptr)
      names->push_back(name);
  }
  return true;
}

void RemoveAbandonedTemporaries(const std::string& folder) {
  const FileDescriptor fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (fd)
    RemoveAbandonedTemporaries(fd.get());
}

}  // namespace duplora::Copy
