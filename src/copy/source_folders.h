#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>

// The folders of a source tree by device and inode, so that a folder copy can tell a
// destination folder that is one of them under another name (a bind mount, a link).
namespace duplora::Copy {

class SourceFolders {
 public:
  // The root (followed, as the user named it) and every folder below it, links not
  // followed; a folder reached twice (a bind mount of one above it) is walked once.
  // Folders that cannot be listed still count, without their content.
  static SourceFolders Of(const std::string& root);

  bool Holds(dev_t dev, ino_t ino) const { return folders_.count({dev, ino}) != 0; }
  // The folder open as fd; false when fd cannot be examined.
  bool HoldsOpen(int fd) const;

 private:
  struct Identity {
    dev_t dev;
    ino_t ino;
    bool operator==(const Identity&) const = default;
  };
  struct IdentityHash {
    std::size_t operator()(const Identity& id) const {
      return std::hash<ino_t>()(id.ino) * 31 + std::hash<dev_t>()(id.dev);
    }
  };

  void Walk(const std::string& folder);

  std::unordered_set<Identity, IdentityHash> folders_;
};

}  // namespace duplora::Copy
