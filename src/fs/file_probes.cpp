#include "fs/file_probes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fs/attributes.h"
#include "fs/errors.h"
#include "fs/text_decoding.h"
#include "fs/wildcard.h"

namespace duplora::AddFolder {

namespace {

// Closes the listing on every way out.
struct DirCloser {
  DIR* dir;
  ~DirCloser() { ::closedir(dir); }
};

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

std::vector<std::string> GetFilesInFolder(std::string folder, const std::string& pattern) {
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    // Like a listing that simply matched nothing.
    if (errno == ENOENT || errno == ENOTDIR)
      return {std::string()};
    throw SystemError(errno);
  }
  DirCloser closer{dir};
  const int dir_fd = ::dirfd(dir);
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0)
        throw SystemError(errno);
      break;
    }
    if (entry->d_type == DT_DIR || IsDotOrDotDot(entry->d_name))
      continue;
    if (!MatchesWildcard(entry->d_name, pattern))
      continue;
    // The same test as IsExistingFile, relative to the open folder.
    struct stat st;
    if (::fstatat(dir_fd, entry->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode))
      continue;
    names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end(), ListingOrderLess);
  std::vector<std::string> list;
  list.reserve(names.size() + 1);
  list.emplace_back();
  for (auto& name : names)
    list.push_back(std::move(name));
  return list;
}

bool IsExistingFile(const std::string& path) {
  // Opening with no access rights succeeds exactly when the path resolves; stat answers the
  // same question without opening anything.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool PathIsInvalid(const std::string& path) {
  return !TryGetAttributes(path).has_value();
}

bool HasInvalidChars(const std::string& name) {
  std::size_t pos = 0;
  while (pos < name.size()) {
    char32_t cp;
    if (!NextUtf8CodePoint(name, pos, cp))
      return true;
    if (cp < 32 || (cp >= 127 && cp <= 159) || cp == '?')
      return true;
  }
  return false;
}

}  // namespace duplora::AddFolder
