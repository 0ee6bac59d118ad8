#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "copy/copy_plan.h"

// Which planned copies may run at the same time without changing what a run in plan order
// would do. A file item touches two entries of the file system: the one it reads (its
// source) and the one it writes (its destination, with the missing folders above it). Each
// is named by the deepest folder above it that exists when the items are looked at, by
// device and inode (so links, bind mounts and doubled separators lead to the same folder),
// together with the first name below that folder. Two items whose entries differ can run
// together: a file item only makes folders where none were and renames a regular file into
// place, so neither can reach the other's entries. Names are compared the way the
// least strict file systems compare them (letter case and trailing dots and blanks ignored;
// a name with other characters such a file system may fold stands for the whole folder).
// An item whose footprint cannot be told that way (a folder item, an entry that is a link
// the item would replace or follow, a name of "." or "..", a path that cannot be examined)
// runs alone: after every earlier item and before every later one.
namespace duplora::Copy {

// A folder as the system knows it.
struct FolderId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FolderId&) const = default;
};

// One entry an item touches: a name in a folder; the empty name stands for the whole folder.
struct EntryKey {
  FolderId folder;
  std::string name;
  bool operator==(const EntryKey&) const = default;
};

struct ItemFootprint {
  bool alone = false;
  std::vector<EntryKey> reads;  // the source, and the file it leads to when it is a link
  EntryKey writes;              // the destination, or the first missing folder above it
};

// Takes the footprints of planned copies as the file system stands now; what it learns of
// a folder is kept until Forget, so a stretch of items in a few folders costs about one
// look per item. Never fails.
class FootprintTaker {
 public:
  ItemFootprint Take(const PlannedCopy& item);
  void Forget();

 private:
  struct Location {
    bool known = false;
    bool link = false;  // the entry is a symbolic link
    bool own = true;    // the entry is the path's own last name, not a missing folder above it
    EntryKey key;
  };
  Location Locate(const std::string& path);
  // The entries a source is read through, or alone.
  ItemFootprint ReadsOf(const std::string& source);
  // The folder's identity, or false when it is missing or not a folder; errno tells which.
  bool LookUpFolder(const std::string& folder, FolderId& id, int& error);

  struct FolderLook {
    bool folder = false;
    int error = 0;
    FolderId id;
  };
  std::unordered_map<std::string, FolderLook> folders_;
  std::string last_source_;
  ItemFootprint last_source_reads_;
};

// The name under which an entry is compared: ASCII letters in lower case and trailing dots
// and blanks dropped; empty (the whole folder) for a name holding a byte above 127 or "~".
std::string ComparedName(const std::string& name);

// Orders the items of one stretch of a run whose footprints were all taken before any of
// them started. Add the items in plan order; each answers the earlier items it has to wait
// for: the last earlier writer of any entry it touches, and for a write also the readers
// since that writer.
class RunOrder {
 public:
  std::vector<std::size_t> Add(std::size_t index, const ItemFootprint& footprint);
  void Clear() { folders_.clear(); }

 private:
  struct Access {
    std::int64_t writer = -1;
    std::vector<std::size_t> readers;  // since the writer
  };
  struct FolderAccess {
    Access whole;
    std::unordered_map<std::string, Access> names;
  };
  struct FolderHash {
    std::size_t operator()(const FolderId& id) const {
      return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.inode) * 31 +
                                        static_cast<std::uint64_t>(id.device));
    }
  };
  void WaitFor(const Access& access, bool write, std::vector<std::size_t>& after) const;
  void Record(Access& access, std::size_t index, bool write);
  void Touch(const EntryKey& key, std::size_t index, bool write, std::vector<std::size_t>& after,
             bool record);

  std::unordered_map<FolderId, FolderAccess, FolderHash> folders_;
};

}  // namespace duplora::Copy
