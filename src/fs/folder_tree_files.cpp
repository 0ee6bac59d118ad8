#include "fs/folder_tree_files.h"

#include <sys/stat.h>

#include "core/errors.h"
#include "fs/attributes.h"
#include "fs/file_probes.h"
#include "fs/path_helpers.h"
#include "fs/path_style.h"

namespace duplora::AddFolder {

namespace {

constexpr int kPlainHiddenFile = FileAttribute::kHidden | FileAttribute::kArchive;  // 34

}  // namespace

bool IsTreeFileToList(const std::string& path) {
  // One lstat answers both questions for everything but a link, which is followed once.
  struct stat own;
  if (::lstat(path.c_str(), &own) != 0)
    return false;
  struct stat target;
  const struct stat* followed = &own;
  if (S_ISLNK(own.st_mode)) {
    if (::stat(path.c_str(), &target) != 0)
      return false;  // dangling: not an existing file
    followed = &target;
  }
  if (S_ISDIR(followed->st_mode))
    return false;
  return AttributesFromStat(LastComponent(path), own, followed) != kPlainHiddenFile;
}

void AddFolderTreeFiles(Ui& ui, const std::string& folder, const std::string& pattern,
                        std::vector<std::string>& entries, FolderSystem& system,
                        WalkObserver& observer) {
  const char sep = Separator(kNativePathStyle);
  const std::string doubled(2, sep);
  std::vector<std::string> folders = {folder + sep};
  GetSubDirectories2016(ui, folders, true, system, observer);
  for (const std::string& entry : folders) {
    const std::string current = entry.substr(0, entry.size() - 1);
    std::vector<std::string> names;
    try {
      names = GetFilesInFolder(current, pattern);
    } catch (const AppError& failure) {
      if (!observer.GoOnAfter(entry, failure))
        throw;
      continue;
    }
    const std::string prefix = current + sep;
    // A name holds no separator, so only the folder part can bring a doubled one.
    const bool fold = prefix.find(doubled) != std::string::npos;
    for (std::size_t i = 1; i < names.size(); ++i) {
      const std::string& name = names[i];
      if (!name.empty() && name[0] == '~')
        continue;
      std::string path = prefix + name;
      // The listing holds only names that open as files, the test IsTreeFileToList starts
      // with; a name without the leading dot is never hidden, so never reads 34. Only dot
      // files need a second look.
      if (name[0] == '.' && !IsTreeFileToList(path))
        continue;
      entries.push_back(fold ? Main::RemoveDoubleBackslashes(path) : std::move(path));
    }
  }
}

}  // namespace duplora::AddFolder
