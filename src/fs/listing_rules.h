#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace duplora {

// One entry of a folder's listing as the walk and the file listing judge it. What the name
// leads to (links followed) is asked of the system at most once, whichever asks first, so
// that one listing can serve both.
class ListedEntry {
 public:
  // `name` lies in the listing with a NUL after it, as the system gives it.
  ListedEntry(int folder_fd, std::string_view name, unsigned char type)
      : folder_fd_(folder_fd), name_(name), type_(type) {}

  std::string_view name() const { return name_; }
  // The listing's word: DT_REG, DT_DIR, DT_LNK, DT_UNKNOWN, ...
  unsigned char type() const { return type_; }
  // What the name leads to, links followed, or nullptr when it does not open.
  const struct stat* Followed();
  // A folder, or a name that leads to one: a subfolder of the walk.
  bool IsSubfolder();

 private:
  int folder_fd_;
  std::string_view name_;
  unsigned char type_;
  bool examined_ = false;
  bool opens_ = false;
  struct stat followed_ = {};
};

// The test GetFilesInFolder applies to each entry of one folder: a name that matches the
// pattern and opens as something other than a folder. A folder that may be read but not
// searched lists names that do not open; once one name has opened the folder is
// searchable, and the listing's word serves for the other regular files.
class FileListingRule {
 public:
  explicit FileListingRule(const std::string& pattern) : pattern_(pattern) {}
  bool Takes(ListedEntry& entry);

 private:
  const std::string& pattern_;
  bool searchable_ = false;
};

}  // namespace duplora
