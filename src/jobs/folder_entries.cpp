/*
 * Shapes folder paths into source-list entries with the native separator. A folder entry is folded
 * and ends in exactly one separator, which EndsWithSeparator tests.
 */
#include "jobs/folder_entries.h"

#include "fs/path_helpers.h"
#include "fs/path_style.h"

namespace duplora::Jobs {

namespace {
constexpr char kSeparator = Separator(kNativePathStyle);
}

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && path.back() == kSeparator;
}

std::string ChosenFolder(std::string answer) {
  // The answer ends at its first NUL, as a path buffer would.
  const auto nul = answer.find('\0');
  if (nul != std::string::npos)
    answer.erase(nul);
  if (answer.empty())
    return answer;
  const auto last = answer.find_last_not_of(kSeparator);
  // A text made only of separators, such as "///", is the root.
  if (last == std::string::npos)
    return std::string(1, kSeparator);
  // Example: "/a/b//" becomes "/a/b".
  answer.erase(last + 1);
  return answer;
}

std::string FolderEntry(const std::string& folder) {
  std::string entry = Main::RemoveDoubleBackslashes(folder);
  if (!EndsWithSeparator(entry))
    entry += kSeparator;
  return entry;
}

std::string SourceEntry(const std::string& path) {
  // IsDirectory follows links, so a link to a folder gets a folder entry; a missing path stays as
  // given.
  return Main::IsDirectory(path) ? FolderEntry(path) : path;
}

std::string ExtensionPattern(const std::string& extension) {
  return "*." + extension;
}

}  // namespace duplora::Jobs
