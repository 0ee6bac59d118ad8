#include "fs/folder_tree_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/errors.h"
#include "fs/attributes.h"
#include "fs/directory_listing.h"
#include "fs/file_descriptor.h"
#include "fs/file_probes.h"
#include "fs/listing_rules.h"
#include "fs/path_helpers.h"
#include "fs/path_style.h"
#include "fs/wildcard.h"

namespace duplora::AddFolder {

namespace {

constexpr int kPlainHiddenFile = FileAttribute::kHidden | FileAttribute::kArchive;  // 34

// The native folder system, which takes down the files of each folder from the listing the
// walk reads for its subfolders, as GetFilesInFolder would list them: every folder is then
// listed once instead of twice. A folder (not a link) the walk examines is opened for that,
// and the listing that follows reads it without looking its path up again.
class ListingOnce final : public FolderSystem {
 public:
  explicit ListingOnce(const std::string& pattern) : pattern_(pattern) {}

  FolderEntry Open(const std::string& folder) override {
    kept_.reset();
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
      path.pop_back();
    // Fails for a link, which the native way examines; and for what cannot be read, which
    // it may still examine.
    FileDescriptor fd(
        ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat own;
    if (!fd || ::fstat(fd.get(), &own) != 0)
      return FolderSystem::Open(folder);
    FolderEntry entry;
    entry.attributes = AttributesFromStat(LastComponent(path), own, &own);
    entry.is_root = path == "/";
    entry.device = own.st_dev;
    entry.inode = own.st_ino;
    kept_.emplace(folder, std::move(fd));
    return entry;
  }

  std::vector<std::string> ListSubfolders(const std::string& folder) override {
    auto kept = std::exchange(kept_, std::nullopt);
    std::optional<DirectoryListing> opened;
    if (kept && kept->first == folder) {
      opened.emplace(std::move(kept->second));
    } else {
      opened.emplace(folder);
    }
    DirectoryListing& listing = *opened;
    std::vector<std::string> subfolders;
    std::vector<std::string> files;
    FileListingRule file_rule(pattern_);
    std::string_view name;
    unsigned char type;
    while (listing.Next(name, type)) {
      ListedEntry entry(listing.fd(), name, type);
      if (entry.IsSubfolder())
        subfolders.emplace_back(name);
      if (file_rule.Takes(entry))
        files.emplace_back(name);
    }
    std::sort(subfolders.begin(), subfolders.end(), ListingOrderLess);
    std::sort(files.begin(), files.end(), ListingOrderLess);
    file_count_ += files.size();
    listed_.push_back({folder, std::move(files)});
    return subfolders;
  }

  // How many files the walk's listings found, all told.
  std::size_t FileCount() const { return file_count_; }

  // The files the walk's listing of the folder found (the folder as the walk names it, with
  // its separator), once; nothing for a folder it did not list. The walk lists its folders
  // in the order it gives them back, so they are mostly asked for in the order listed.
  std::optional<std::vector<std::string>> TakeFiles(const std::string& folder) {
    std::size_t at = next_;
    if (at >= listed_.size() || listed_[at].taken || listed_[at].folder != folder) {
      if (by_folder_.empty()) {
        for (std::size_t i = 0; i < listed_.size(); ++i)
          by_folder_.emplace(listed_[i].folder, i);
      }
      const auto [first, last] = by_folder_.equal_range(folder);
      const auto untaken = std::find_if(
          first, last, [&](const auto& found) { return !listed_[found.second].taken; });
      if (untaken == last)
        return std::nullopt;
      at = untaken->second;
    }
    next_ = at + 1;
    listed_[at].taken = true;
    return std::move(listed_[at].files);
  }

 private:
  struct Listed {
    std::string folder;
    std::vector<std::string> files;
    bool taken = false;
  };

  const std::string& pattern_;
  std::vector<Listed> listed_;  // in the order listed
  std::size_t next_ = 0;        // where the next folder asked for is looked for first
  std::size_t file_count_ = 0;
  // Made only when a folder is asked for out of order.
  std::unordered_multimap<std::string, std::size_t> by_folder_;
  std::optional<std::pair<std::string, FileDescriptor>> kept_;  // the folder examined last
};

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
  // A folder system of the caller's own is asked for everything, as the walk asks it.
  std::optional<ListingOnce> once;
  if (&system == &FolderSystem::Native())
    once.emplace(pattern);
  GetSubDirectories2016(ui, folders, true, once ? *once : system, observer);
  if (once)
    entries.reserve(entries.size() + once->FileCount());
  for (const std::string& entry : folders) {
    const std::string current = entry.substr(0, entry.size() - 1);
    std::vector<std::string> names;
    // Listed by the walk already, or now (the leading empty entry left out).
    std::size_t first = 0;
    if (auto found = once ? once->TakeFiles(entry) : std::nullopt) {
      names = std::move(*found);
    } else {
      try {
        names = GetFilesInFolder(current, pattern);
        first = 1;
      } catch (const AppError& failure) {
        if (!observer.GoOnAfter(entry, failure))
          throw;
        continue;
      }
    }
    const std::string prefix = current + sep;
    // A name holds no separator, so only the folder part can bring a doubled one.
    const bool fold = prefix.find(doubled) != std::string::npos;
    for (std::size_t i = first; i < names.size(); ++i) {
      const std::string& name = names[i];
      if (!name.empty() && name[0] == '~')
        continue;
      std::string path;
      path.reserve(prefix.size() + name.size());
      path.append(prefix).append(name);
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
