#include "fs/folder_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/errors.h"
#include "core/ui.h"
#include "fs/attributes.h"
#include "fs/directory_listing.h"
#include "fs/folder_name_rules.h"
#include "fs/listing_rules.h"
#include "fs/path_style.h"
#include "fs/wildcard.h"

namespace duplora::AddFolder {

namespace {

// Labels the warning box reports for the step that failed.
namespace Label {
constexpr int kOpen = 110;
constexpr int kShielded = 114;
constexpr int kRecurse = 148;
constexpr int kFoundShielded = 154;
}  // namespace Label

constexpr int kHiddenSystemFolder = 22;
constexpr int kHiddenSystemLinkFolder = 1046;

struct FolderIdentityHash {
  std::size_t operator()(const std::pair<dev_t, ino_t>& id) const {
    return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.first) * 0x9E3779B97F4A7C15ULL ^
                                      static_cast<std::uint64_t>(id.second));
  }
};

using FolderIdentity = std::pair<dev_t, ino_t>;

// Shared by every level of one walk: which folders it has reached, where it entered a tree
// (the caller's folders and the folders reached through a link), and what it decided for
// each link it met, so that a link judged once is judged the same at every level.
struct WalkState {
  std::vector<std::string> given;                      // the caller's folders
  std::optional<std::vector<std::string>> tree_roots;  // their real paths, at the first link
  std::unordered_set<FolderIdentity, FolderIdentityHash> entered;
  std::unordered_set<std::string> followed;  // the paths of the links followed
  std::unordered_map<std::string, bool> link_shielded;

  // Notes a folder reached.
  void Reach(FolderIdentity id) { newly_reached_.push_back(id); }
  // Every folder reached so far. Asked only when a link is met, so that a tree without
  // links is walked without building the set.
  std::unordered_set<FolderIdentity, FolderIdentityHash>& Reached() {
    reached_.insert(newly_reached_.begin(), newly_reached_.end());
    newly_reached_.clear();
    return reached_;
  }

 private:
  std::unordered_set<FolderIdentity, FolderIdentityHash> reached_;
  std::vector<FolderIdentity> newly_reached_;  // not in reached_ yet
};

// True when `path` is `root` or lies below it; both are real paths.
bool IsAtOrBelow(const std::string& path, const std::string& root) {
  if (path.compare(0, root.size(), root) != 0)
    return false;
  return path.size() == root.size() || root.back() == '/' || path[root.size()] == '/';
}

// A subfolder's path as the walk keeps it, with its separator, made in one piece.
std::string SubfolderPath(const std::string& folder, const std::string& name) {
  std::string path;
  path.reserve(folder.size() + name.size() + 1);
  path.append(folder).append(name).push_back('/');
  return path;
}

// What a level found out about each entry of its collection. Each level above a folder
// tests it again when moving it up; the answer found when the folder was opened serves
// them all, so a folder is examined once per walk however deep the tree is.
enum class Verdict : unsigned char { kUnknown, kShielded, kNotShielded };

class Walk {
 public:
  Walk(Ui& ui, FolderSystem& system, WalkObserver& observer, WalkState& state)
      : ui_(ui), system_(system), observer_(observer), state_(state) {}

  // `verdicts`, when given, runs alongside `folders`, entry for entry.
  void Run(std::vector<std::string>& folders, std::vector<Verdict>* verdicts, bool recurse,
           bool are_subfolders);

 private:
  void Warn(const std::string& folder, const std::exception& failure, int label) {
    observer_.Warning(ui_, folder, failure, label);
  }

  // True when the link leads into the caller's trees, by real path: that folder is walked
  // in its own place.
  bool LeadsIntoTheTree(const std::string& path) {
    if (!state_.tree_roots) {
      std::vector<std::string> roots;
      for (const std::string& folder : state_.given) {
        try {
          roots.push_back(system_.RealPath(folder));
        } catch (const AppError&) {
          // A folder that cannot be resolved holds nothing a link could lead into.
        }
      }
      state_.tree_roots = std::move(roots);
    }
    const std::string target = system_.RealPath(path);
    return std::any_of(state_.tree_roots->begin(), state_.tree_roots->end(),
                       [&](const std::string& root) { return IsAtOrBelow(target, root); });
  }

  // A link into the caller's trees is not followed, and neither is a link to a folder this
  // walk has already reached; any other link is followed once, where the walk first meets it.
  bool LinkShielded(const std::string& path, const FolderEntry& entry) {
    const auto known = state_.link_shielded.find(path);
    if (known != state_.link_shielded.end())
      return known->second;
    const FolderIdentity id(entry.device, entry.inode);
    const bool shielded = LeadsIntoTheTree(path) || !state_.Reached().insert(id).second;
    if (!shielded) {
      state_.entered.insert(id);
      state_.followed.insert(path);
    }
    state_.link_shielded.emplace(path, shielded);
    return shielded;
  }

  bool IsBelowAFollowedLink(const std::string& path) const {
    for (auto end = path.rfind('/', path.size() - 2); end != std::string::npos && end > 0;
         end = path.rfind('/', end - 1)) {
      if (state_.followed.contains(path.substr(0, end + 1)))
        return true;
    }
    return false;
  }

  // A subfolder that is a link is judged as a link. Below a followed link, a plain subfolder
  // where the walk entered a tree (a caller's folder, or the target of another followed
  // link) is walked in that place, not a second time here.
  bool IsWalkedElsewhere(const std::string& path, const FolderEntry& entry) {
    if (entry.is_link)
      return LinkShielded(path, entry);
    return !state_.followed.empty() &&
           state_.entered.contains(FolderIdentity(entry.device, entry.inode)) &&
           IsBelowAFollowedLink(path);
  }

  bool IsShielded(const std::string& path, const FolderEntry& entry, bool is_subfolder) {
    const bool hidden_system =
        entry.attributes == kHiddenSystemFolder || entry.attributes == kHiddenSystemLinkFolder;
    return (hidden_system && !entry.is_root) || (is_subfolder && IsWalkedElsewhere(path, entry));
  }

  // Links among the subfolders are judged when they are tested for shielding.
  void Reach(const FolderEntry& entry, bool is_subfolder) {
    if (is_subfolder && entry.is_link)
      return;
    state_.Reach(FolderIdentity(entry.device, entry.inode));
    if (!is_subfolder)
      state_.entered.emplace(entry.device, entry.inode);
  }

  static bool IsListingFailure(const std::exception& failure) {
    const auto* error = dynamic_cast<const AppError*>(&failure);
    return error != nullptr && (error->number() == ErrorNumber::kPermissionDenied ||
                                error->number() == ErrorNumber::kPathNotFound);
  }

  Ui& ui_;
  FolderSystem& system_;
  WalkObserver& observer_;
  WalkState& state_;
};

void Walk::Run(std::vector<std::string>& folders, std::vector<Verdict>* verdicts, bool recurse,
               bool are_subfolders) {
  std::vector<std::string> subfolders;
  std::vector<Verdict> sub_verdicts;
  // Failures are reported in a box until the first listing begins; from then on a folder
  // that cannot be opened or listed is dealt with by the listing rule.
  bool listing_rule = false;

  std::size_t i = 0;
  while (i < folders.size()) {
    const std::string v = folders[i];
    // The listing rule: a refused or vanished folder leaves the collection (its first entry
    // of that text, which may be an earlier one); any other failure leaves it in place.
    const auto fail = [&](const std::exception& failure) {
      observer_.NotListed(v, failure);
      if (!IsListingFailure(failure)) {
        ++i;
        return;
      }
      const auto same = std::find(folders.begin(), folders.end(), v);
      if (verdicts != nullptr)
        verdicts->erase(verdicts->begin() + (same - folders.begin()));
      folders.erase(same);
    };

    if (v.size() >= kMaxPath) {
      observer_.LeftOutByRule(v, LeftOut::kPathTooLong);
      ++i;
      continue;
    }

    std::optional<FolderEntry> entry;
    const auto open = [&] {
      entry = system_.Open(v);
      Reach(*entry, are_subfolders);
    };
    try {
      open();
    } catch (const std::exception& failure) {
      if (listing_rule) {
        fail(failure);
        continue;
      }
      Warn(v, failure, Label::kOpen);
    }
    ui_.DoEvents();

    bool shielded = false;
    try {
      if (!entry)
        open();
      shielded = IsShielded(v, *entry, are_subfolders);
      if (verdicts != nullptr)
        (*verdicts)[i] = shielded ? Verdict::kShielded : Verdict::kNotShielded;
    } catch (const std::exception& failure) {
      if (listing_rule) {
        fail(failure);
        continue;
      }
      Warn(v, failure, Label::kShielded);  // the test counts as passed
    }
    if (shielded) {
      ++i;
      continue;
    }

    listing_rule = true;
    try {
      const std::vector<std::string> names = system_.ListSubfolders(v);
      for (const auto& name : names) {
        ui_.DoEvents();
        if (name == "." || name == "..")
          continue;
        if (const auto refused = RefusedFolderName(name)) {
          observer_.LeftOutByRule(SubfolderPath(v, name), *refused);
          continue;
        }
        subfolders.push_back(SubfolderPath(v, name));
        sub_verdicts.push_back(Verdict::kUnknown);
      }
    } catch (const std::exception& failure) {
      fail(failure);
      continue;
    }
    ++i;
  }

  if (recurse && !subfolders.empty()) {
    try {
      Run(subfolders, &sub_verdicts, true, true);
    } catch (const std::exception& failure) {
      Warn({}, failure, Label::kRecurse);
    }
  }

  for (std::size_t j = 0; j < subfolders.size(); ++j) {
    std::string& w = subfolders[j];
    ui_.DoEvents();
    bool shielded = sub_verdicts[j] == Verdict::kShielded;
    // Never opened below (too long, the walk did not go down, or it could not be opened):
    // test it now. A folder that cannot be opened here either is appended all the same, and
    // each level above tests it again, with a box of its own.
    Verdict verdict = Verdict::kNotShielded;
    if (sub_verdicts[j] == Verdict::kUnknown) {
      try {
        shielded = IsShielded(w, system_.Open(w), true);
      } catch (const std::exception& failure) {
        Warn(w, failure, Label::kFoundShielded);
        verdict = Verdict::kUnknown;
      }
    }
    if (shielded)
      continue;
    folders.push_back(std::move(w));
    if (verdicts != nullptr)
      verdicts->push_back(verdict);
  }
}

// The path without trailing separators, so that a link is examined as a link; the root
// keeps its separator.
std::string OwnPath(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

}  // namespace

FolderEntry FolderSystem::Open(const std::string& folder) {
  const std::string path = OwnPath(folder);
  struct stat own;
  if (::lstat(path.c_str(), &own) != 0)
    throw SystemError(errno);
  struct stat target = own;
  if (S_ISLNK(own.st_mode) && ::stat(path.c_str(), &target) != 0)
    throw SystemError(errno);
  if (!S_ISDIR(target.st_mode))
    throw SystemError(ENOTDIR);
  FolderEntry entry;
  entry.attributes = AttributesFromStat(LastComponent(path), own, &target);
  entry.is_link = S_ISLNK(own.st_mode);
  entry.is_root = path == "/";
  entry.device = target.st_dev;
  entry.inode = target.st_ino;
  return entry;
}

std::vector<std::string> FolderSystem::ListSubfolders(const std::string& folder) {
  DirectoryListing listing(folder);
  std::vector<std::string> names;
  std::string_view name;
  unsigned char type;
  while (listing.Next(name, type)) {
    // Links to folders count as subfolders.
    if (ListedEntry(listing.fd(), name, type).IsSubfolder())
      names.emplace_back(name);
  }
  std::sort(names.begin(), names.end(), ListingOrderLess);
  return names;
}

std::string FolderSystem::RealPath(const std::string& folder) {
  const std::unique_ptr<char, decltype(&std::free)> real(
      ::realpath(OwnPath(folder).c_str(), nullptr), &std::free);
  if (!real)
    throw SystemError(errno);
  return real.get();
}

FolderSystem& FolderSystem::Native() {
  static FolderSystem native;
  return native;
}

void GetSubDirectories2016(Ui& ui, std::vector<std::string>& folders, bool recurse,
                           FolderSystem& system, WalkObserver& observer) {
  WalkState state;
  state.given = folders;
  Walk(ui, system, observer, state).Run(folders, nullptr, recurse, false);
}

}  // namespace duplora::AddFolder
