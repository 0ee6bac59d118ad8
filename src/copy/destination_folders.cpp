#include "copy/destination_folders.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "copy/abandoned_temporaries.h"

namespace duplora::Copy {

namespace {

// Folders kept open by one run; more are opened again when needed.
constexpr std::size_t kKeptOpen = 64;
// The names of a folder kept to tell new files from existing ones, up to this many.
constexpr std::size_t kListedNames = 100000;

// File systems that report every write error at the write (or at fsync), never first at
// close.
bool WritesReportErrors(long type) {
  switch (type) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

}  // namespace

int CurrentUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr)
    return -1;
  int mask = -1;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    unsigned value = 0;
    if (std::sscanf(line, "Umask: %o", &value) == 1) {
      mask = static_cast<int>(value & 0777);
      break;
    }
  }
  std::fclose(status);
  return mask;
}

DestinationFolder::DestinationFolder(FileDescriptor fd, int umask)
    : fd_(std::move(fd)), umask_(umask) {
  struct statfs fs;
  close_may_fail_ = ::fstatfs(fd_.get(), &fs) != 0 || !WritesReportErrors(fs.f_type);
  // A default ACL, not the bits asked for, makes the permissions of what is made here.
  // (An O_PATH descriptor cannot be asked: then the bits are always set afterwards.)
  no_default_acl_ = ::fgetxattr(fd_.get(), "system.posix_acl_default", nullptr, 0) < 0 &&
                    (errno == ENODATA || errno == ENOTSUP);
}

std::shared_ptr<DestinationFolder> OpenDestinationFolder(int dir_fd, const std::string& name,
                                                         int flags, int umask) {
  const int common = O_DIRECTORY | O_CLOEXEC | flags;
  FileDescriptor fd(::openat(dir_fd, name.c_str(), O_RDONLY | common));
  // A folder this user may write in but not list.
  if (!fd && errno == EACCES)
    fd.reset(::openat(dir_fd, name.c_str(), O_PATH | common));
  if (!fd)
    return nullptr;
  return std::make_shared<DestinationFolder>(std::move(fd), umask);
}

DestinationFolders::DestinationFolders() : umask_(CurrentUmask()) {}

std::shared_ptr<DestinationFolder> DestinationFolders::Enter(const std::string& path) {
  bool clear = false;
  {
    const std::lock_guard lock(mutex_);
    if (const auto it = open_.find(path); it != open_.end())
      return it->second;
    clear = cleared_.insert(path).second;
  }
  auto folder = OpenDestinationFolder(AT_FDCWD, path, 0, umask_);
  if (!folder) {
    const int err = errno;
    // Not cleared after all: the next try clears it.
    const std::lock_guard lock(mutex_);
    if (clear)
      cleared_.erase(path);
    errno = err;
    return nullptr;
  }
  // What copies killed here earlier left goes before the run's first copy into it; the
  // listing that finds it tells which names are there.
  if (clear) {
    std::vector<std::string> names;
    if (RemoveAbandonedTemporaries(folder->fd(), &names) && names.size() <= kListedNames)
      folder->KnowNames({names.begin(), names.end()});
  }
  const std::lock_guard lock(mutex_);
  if (const auto [it, added] = open_.try_emplace(path, folder); !added)
    return it->second;  // another thread was quicker
  opened_order_.push_back(path);
  if (opened_order_.size() > kKeptOpen) {
    open_.erase(opened_order_.front());
    opened_order_.pop_front();
  }
  return folder;
}

void DestinationFolders::Forget(const std::string& path) {
  const std::lock_guard lock(mutex_);
  if (open_.erase(path) == 0)
    return;
  for (auto it = opened_order_.begin(); it != opened_order_.end(); ++it) {
    if (*it == path) {
      opened_order_.erase(it);
      break;
    }
  }
}

}  // namespace duplora::Copy
