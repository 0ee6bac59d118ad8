/*
 * Takes path text apart and folds it in memory, and tests or changes the file system through stat,
 * lstat, mkdir, chmod and unlink. CreateFolderPath first folds its path with
 * RemoveDoubleBackslashes, then makes each missing level that FolderPathLevels lists.
 */
#include "fs/path_helpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/errors.h"
#include "core/ui.h"

namespace duplora::Main {

namespace {

// Replaces each pair of consecutive separators by one, without looking again at what it
// has just written: a run of three becomes two.
std::string FoldPairs(const std::string& text, char sep) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == sep && i + 1 < text.size() && text[i + 1] == sep)
      ++i;
  }
  return out;
}

// Empty parts are kept, so "/a//b" gives "", "a", "", "b", and an empty text gives one empty part;
// parts[0] always exists.
std::vector<std::string> SplitAll(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(sep, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

bool IsBlank(const std::string& text) {
  // An empty text is blank too, so the empty parts of a split are skipped like parts made only of
  // spaces.
  return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string GetFileName(const std::string& path, PathStyle style) {
  const auto at = path.rfind(Separator(style));
  return at == std::string::npos ? path : path.substr(at + 1);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RemoveExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0)
    return name;
  return name.substr(0, dot);
}

std::string GetExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0)
    return name;
  return name.substr(dot + 1);
}

std::string RemoveDoubleBackslashes(const std::string& path, PathStyle style) {
  const char sep = Separator(style);
  // Only a Windows path with a leading separator is a network path; even one leading backslash
  // comes out as two.
  if (style == PathStyle::Posix || path.empty() || path[0] != sep)
    return FoldPairs(path, sep);
  const auto first = path.find_first_not_of(sep, 1);
  if (first == std::string::npos)
    return std::string(2, sep);
  return std::string(2, sep) + FoldPairs(path.substr(first), sep);
}

std::vector<std::string> FolderPathLevels(const std::string& folder, PathStyle style) {
  const char sep = Separator(style);
  const std::string p = RemoveDoubleBackslashes(folder, style);
  const auto parts = SplitAll(p, sep);
  std::string running;
  std::size_t next;
  // Example: "\\srv\share\d" splits into "", "", "srv", "share", "d"; the start is "\\srv", and
  // the levels are "\\srv\share" and "\\srv\share\d".
  const bool network = style == PathStyle::Windows && p.size() >= 2 && p[0] == sep && p[1] == sep;
  if (network) {
    running = std::string(2, sep) + (parts.size() > 2 ? parts[2] : std::string());
    next = 3;
  } else {
    // For "/a/b" the empty first part is the root, giving the levels "/a" and "/a/b"; for "C:\a"
    // the start is "C:" and the only level is "C:\a".
    running = parts[0];
    next = 1;
  }
  std::vector<std::string> levels;
  // A relative POSIX path has no root component: its first name is a folder to make too.
  if (style == PathStyle::Posix && !running.empty())
    levels.push_back(running);
  for (std::size_t i = next; i < parts.size(); ++i) {
    if (IsBlank(parts[i]))
      continue;
    running += sep;
    running += parts[i];
    levels.push_back(running);
  }
  return levels;
}

void CreateFolderPath(const std::string& folder) {
  const std::string p = RemoveDoubleBackslashes(folder);
  if (IsDirectory(p))
    return;
  for (const auto& level : FolderPathLevels(p)) {
    struct stat st;
    // lstat counts any existing entry as present, a dangling link too.
    if (::lstat(level.c_str(), &st) == 0)
      continue;  // a folder, or a file left alone
    // EEXIST is let pass because the level may appear between the lstat and the mkdir.
    if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST)
      throw SystemError(errno);
  }
}

void KillFile(Ui& ui, const std::string& path) {
  ui.DoEvents();
  if (::unlink(path.c_str()) == 0)
    return;
  struct stat st;
  // The permission bits are kept and owner write is added; a link is left alone because chmod
  // would change its target.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
  }
  ::unlink(path.c_str());
}

}  // namespace duplora::Main
