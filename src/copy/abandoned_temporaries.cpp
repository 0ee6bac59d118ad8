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

void RemoveAbandonedTemporaries(int folder_fd) {
  // The names first, then the removals, so the listing does not meet its own changes.
  std::vector<std::string> names;
  {
    FileDescriptor listed(::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listed)
      return;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listed.get()), ::closedir);
    if (!dir)
      return;
    listed.release();
    while (const dirent* entry = ::readdir(dir.get())) {
      if (IsCopyTemporaryName(entry->d_name))
        names.emplace_back(entry->d_name);
    }
  }
  for (const auto& name : names)
    RemoveAbandonedTemporary(folder_fd, name);
}

void RemoveAbandonedTemporaries(const std::string& folder) {
  const FileDescriptor fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (fd)
    RemoveAbandonedTemporaries(fd.get());
}

void ClearedFolders::ClearOnce(const std::string& folder) {
  {
    const std::lock_guard lock(mutex_);
    if (!cleared_.insert(folder).second)
      return;
  }
  RemoveAbandonedTemporaries(folder);
}

}  // namespace duplora::Copy
