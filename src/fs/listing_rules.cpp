/*
 * Decides, for one listing entry, whether it is a subfolder to walk or a file to list, asking the
 * system what a name leads to only when the listing's type cannot settle it.
 */
#include "fs/listing_rules.h"

#include <dirent.h>
#include <fcntl.h>

#include "fs/wildcard.h"

namespace duplora {

const struct stat* ListedEntry::Followed() {
  if (!examined_) {
    examined_ = true;
    // Flag 0 follows links; a failed open is remembered too, so it is never asked again.
    opens_ = ::fstatat(folder_fd_, name_.data(), &followed_, 0) == 0;
  }
  return opens_ ? &followed_ : nullptr;
}

bool ListedEntry::IsSubfolder() {
  if (type_ == DT_DIR)
    return true;
  if (type_ != DT_LNK && type_ != DT_UNKNOWN)
    return false;
  const struct stat* st = Followed();
  return st != nullptr && S_ISDIR(st->st_mode);
}

bool FileListingRule::Takes(ListedEntry& entry) {
  if (entry.type() == DT_DIR || !MatchesWildcard(entry.name(), pattern_))
    return false;
  // A DT_REG entry is taken on the listing's word only once some name in this folder has opened.
  if (entry.type() != DT_REG || !searchable_) {
    const struct stat* st = entry.Followed();
    if (st == nullptr || S_ISDIR(st->st_mode))
      return false;
    searchable_ = true;
  }
  return true;
}

}  // namespace duplora
