/*
 * Answers the folder walk's file questions from the system. It lists a folder's matching files
 * through DirectoryListing and FileListingRule, tests paths with stat or their attributes, and
 * reads names as UTF-8 to find characters the walk refuses.
 */
#include "fs/file_probes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "core/errors.h"
#include "core/text_decoding.h"
#include "fs/attributes.h"
#include "fs/directory_listing.h"
#include "fs/listing_rules.h"
#include "fs/wildcard.h"

namespace duplora::AddFolder {

std::vector<std::string> GetFilesInFolder(std::string folder, const std::string& pattern) {
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  std::optional<DirectoryListing> listing;
  try {
    // Only opening the folder is trapped, so a folder that is missing answers {""}, while a
    // failure during reading still throws.
    listing.emplace(folder);
  } catch (const AppError& error) {
    // A folder that is not there lists like one that matched nothing.
    if (error.number() == ErrorNumber::kPathNotFound)
      return {std::string()};
    throw;
  }
  std::vector<std::string> names;
  std::string_view name;
  unsigned char type;
  FileListingRule rule(pattern);
  while (listing->Next(name, type)) {
    ListedEntry entry(listing->fd(), name, type);
    if (rule.Takes(entry))
      names.emplace_back(name);
  }
  std::sort(names.begin(), names.end(), ListingOrderLess);
  std::vector<std::string> list;
  list.reserve(names.size() + 1);
  // Element 0 is the empty text, so the names sit at 1 to size() - 1; two matches give a size of
  // 3.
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
    // A byte that begins no valid UTF-8 sequence refuses the name at once.
    if (!NextUtf8CodePoint(name, pos, cp))
      return true;
    if (cp < 32 || (cp >= 127 && cp <= 159) || cp == '?')
      return true;
  }
  return false;
}

}  // namespace duplora::AddFolder
