#include "copy/source_folders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

namespace duplora::Copy {

namespace {

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/')
    return folder + name;
  return folder + "/" + name;
}

}  // namespace

SourceFolders SourceFolders::Of(const std::string& root) {
  SourceFolders found;
  struct stat st;
  if (::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    found.folders_.insert({st.st_dev, st.st_ino});
    found.Walk(root);
  }
  return found;
}

bool SourceFolders::HoldsOpen(int fd) const {
  struct stat st;
  return ::fstat(fd, &st) == 0 && Holds(st.st_dev, st.st_ino);
}

// The listing is read whole and closed before the walk goes down, so a deep tree holds
// no descriptors on the way, as the copy reads it.
void SourceFolders::Walk(const std::string& folder) {
  std::vector<std::string> subfolders;
  {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
      return;
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..")
        continue;
      if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)
        continue;
      const std::string path = Join(folder, name);
      struct stat st;
      if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
          folders_.insert({st.st_dev, st.st_ino}).second) {
        subfolders.push_back(path);
      }
    }
  }
  for (const auto& subfolder : subfolders)
    Walk(subfolder);
}

}  // namespace duplora::Copy
