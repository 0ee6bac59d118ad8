#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "fs/walk_observer.h"

namespace duplora {
class Ui;
}

namespace duplora::AddFolder {

// What the walk learns when it opens a folder.
struct FolderEntry {
  int attributes = 0;    // FileAttribute bits
  bool is_link = false;  // the path itself is a symbolic link
  bool is_root = false;  // the root folder "/"
  dev_t device = 0;      // identity of the folder it leads to
  ino_t inode = 0;
};

// The file-system calls of the walk. The native one asks the system; tests derive from it
// to refuse a listing or to give a folder attributes this system never produces.
class FolderSystem {
 public:
  virtual ~FolderSystem() = default;
  // Throws AppError (76 when the folder is missing or not a folder, 70 when refused).
  virtual FolderEntry Open(const std::string& folder);
  // The names of the direct subfolders, links to folders included, in listing order.
  // Throws AppError (70 when the listing is refused, 76 when the folder is gone).
  virtual std::vector<std::string> ListSubfolders(const std::string& folder);
  // The folder's path with every link resolved. Throws AppError when it cannot be resolved.
  virtual std::string RealPath(const std::string& folder);

  static FolderSystem& Native();
};

// Appends every folder below the folders of the collection, level by level: first the
// direct subfolders of all entries (grouped by parent, in order), then the next level, and
// so on; with `recurse` false only the direct subfolders. Every folder path ends with "/".
// Left out with their whole subtree: names that are too long or hold characters the walk
// refuses (HasInvalidChars, "?"), hidden system folders (attribute value 22 or 1046, never
// the root), and folders walked elsewhere, so that no folder is walked twice and the result
// does not depend on names: a link to a folder inside the caller's folders (by real path),
// which is walked in its own place; a link to a folder the walk has already reached; and,
// below a followed link, a folder where the walk entered a tree (a caller's folder, or the
// target of another followed link). A link to a folder outside is followed once (device and
// inode), where the walk first meets it. Folders the caller gives are all walked, twice when
// given twice. A folder whose listing is refused or that has vanished is removed from the
// collection it was in; other failures are reported in a warning box and the walk goes on.
// Yields to the window at each entry opened, each subfolder listed and each found folder
// moved up a level. The observer hears
// of every folder left out by name or path length and of every one that cannot be listed,
// and shows the warning boxes.
void GetSubDirectories2016(Ui& ui, std::vector<std::string>& folders, bool recurse,
                           FolderSystem& system = FolderSystem::Native(),
                           WalkObserver& observer = WalkObserver::Default());

}  // namespace duplora::AddFolder
