#include "copy/temporary_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "copy/copy_file.h"
#include "fs/file_descriptor.h"

namespace duplora::Copy {

namespace {

constexpr const char* kTemporaryPrefix = ".duplora-";
constexpr std::size_t kTemporaryRandomLength = 8;
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kAlphabetSize = sizeof kAlphabet - 1;
// Random names tried after the ones derived from the destination name.
constexpr int kRandomNames = 100;

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t NextRandom() {
  // splitmix64 over a per-process sequence seeded from the clock and the process id; the
  // name only has to be unlikely to exist, O_EXCL does the rest.
  static std::atomic<std::uint64_t> state{[] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_nsec) ^
           (static_cast<std::uint64_t>(now.tv_sec) << 32) ^
           (static_cast<std::uint64_t>(getpid()) << 16);
  }()};
  return Mix(state.fetch_add(0x9e3779b97f4a7c15ULL) + 0x9e3779b97f4a7c15ULL);
}

std::string TemporaryName(std::uint64_t bits) {
  std::string name = kTemporaryPrefix;
  for (std::size_t i = 0; i < kTemporaryRandomLength; ++i, bits /= kAlphabetSize)
    name += kAlphabet[bits % kAlphabetSize];
  return name;
}

// The n-th name derived from a destination name (FNV-1a of its bytes, mixed with n).
std::string DerivedName(const std::string& destination_name, int n) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : destination_name)
    hash = (hash ^ c) * 0x100000001b3ULL;
  return TemporaryName(Mix(hash + static_cast<std::uint64_t>(n)));
}

FileDescriptor OpenNew(int dir_fd, const std::string& name) {
  return FileDescriptor(
      ::openat(dir_fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
}

// Puts errno back on the way out: a look at what holds a name must not replace the
// reason the caller reports.
class KeepErrno {
 public:
  KeepErrno() = default;
  KeepErrno(const KeepErrno&) = delete;
  KeepErrno& operator=(const KeepErrno&) = delete;
  ~KeepErrno() { errno = saved_; }

 private:
  int saved_ = errno;
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes a temporary file of a copy that ended without finishing: a regular file of
// this user that nobody holds locked, still under its name once locked.
bool RemoveAbandonedFile(int dir_fd, const std::string& name) {
  const KeepErrno keep;
  const FileDescriptor fd(
      ::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd)
    return false;
  struct stat held;
  struct stat now;
  return ::fstat(fd.get(), &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
         ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
         ::fstatat(dir_fd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, held) &&
         ::unlinkat(dir_fd, name.c_str(), 0) == 0;
}

// Locks a file just made as the mark of a copy at work, and answers whether it still has
// its name: until the lock is taken, a copy clearing abandoned temporaries may take the
// file for one of them and remove it (and a copy that removes one does so before it lets
// the lock go). On a file system without locks the mark is lost, and with it only the
// clean-up, since nobody can lock a file there to remove it either.
bool LockAsOwn(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    return errno != EWOULDBLOCK;
  struct stat held;
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0;
}

// Makes the file `name`, locked as the mark of a copy at work; an abandoned temporary
// file there is removed first. Answers none with errno EEXIST when the name holds
// anything else, or with the reason the file could not be made.
FileDescriptor TakeName(int dir_fd, const std::string& name) {
  FileDescriptor fd = OpenNew(dir_fd, name);
  if (!fd && errno == EEXIST && RemoveAbandonedFile(dir_fd, name))
    fd = OpenNew(dir_fd, name);
  if (!fd)
    return {};
  if (!LockAsOwn(fd.get())) {
    errno = EEXIST;
    return {};
  }
  return fd;
}

bool IsOwnLink(int dir_fd, const std::string& name) {
  struct stat st;
  return ::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) &&
         st.st_uid == ::geteuid();
}

// Makes the link temporary of the lock file this process holds. A link of ours already
// under that name belongs to the same lock file and so to a copy that is over: it is
// replaced. errno is EEXIST when anything else holds the name.
bool MakeLink(int dir_fd, const std::string& target, const std::string& link_name) {
  if (::symlinkat(target.c_str(), dir_fd, link_name.c_str()) == 0)
    return true;
  if (errno != EEXIST)
    return false;
  {
    const KeepErrno keep;
    if (!IsOwnLink(dir_fd, link_name) || ::unlinkat(dir_fd, link_name.c_str(), 0) != 0)
      return false;
  }
  return ::symlinkat(target.c_str(), dir_fd, link_name.c_str()) == 0;
}

// Tries the names for a destination in turn, the derived ones first, until take() makes
// one; a name taken (EEXIST) is passed over, any other failure ends the search with its
// errno.
template <typename Take>
FileDescriptor FirstFreeName(const std::string& destination_name, std::string& name, Take take) {
  for (int n = 0; n < kDerivedTemporaryNames + kRandomNames; ++n) {
    name =
        n < kDerivedTemporaryNames ? DerivedName(destination_name, n) : TemporaryName(NextRandom());
    FileDescriptor fd = take(name);
    if (fd)
      return fd;
    if (errno != EEXIST)
      return {};
  }
  errno = EEXIST;
  return {};
}

// A link temporary whose lock file is free: the lock file is taken (made anew when it is
// gone), so that no copy can make the link again meanwhile, and both are removed.
bool RemoveAbandonedLink(int dir_fd, const std::string& name) {
  const std::string lock_name = LinkTemporaryName(name);
  const FileDescriptor lock = TakeName(dir_fd, lock_name);
  if (!lock)
    return false;
  // While the lock file is held, nobody else makes or removes a link under this name.
  const bool removed = IsOwnLink(dir_fd, name) && ::unlinkat(dir_fd, name.c_str(), 0) == 0;
  ::unlinkat(dir_fd, lock_name.c_str(), 0);
  return removed;
}

}  // namespace

bool IsCopyTemporaryName(std::string_view name) {
  return name.size() == std::char_traits<char>::length(kTemporaryPrefix) + kTemporaryRandomLength &&
         name.starts_with(kTemporaryPrefix);
}

std::string DerivedTemporaryName(const std::string& destination_name, int n) {
  return DerivedName(destination_name, n);
}

std::string LinkTemporaryName(const std::string& lock_name) {
  // Each character of the random part moves half way round the alphabet, which brings it
  // back when done twice.
  std::string name = lock_name;
  for (std::size_t i = std::char_traits<char>::length(kTemporaryPrefix); i < name.size(); ++i) {
    const char* at = std::char_traits<char>::find(kAlphabet, kAlphabetSize, name[i]);
    if (at != nullptr)
      name[i] =
          kAlphabet[(static_cast<std::size_t>(at - kAlphabet) + kAlphabetSize / 2) % kAlphabetSize];
  }
  return name;
}

FileDescriptor CreateTemporaryFor(int dir_fd, const std::string& destination_name,
                                  std::string& temporary_name) {
  return FirstFreeName(destination_name, temporary_name,
                       [&](const std::string& name) { return TakeName(dir_fd, name); });
}

FileDescriptor CreateLinkTemporaryFor(int dir_fd, const std::string& destination_name,
                                      const std::string& target, std::string& lock_name) {
  return FirstFreeName(destination_name, lock_name, [&](const std::string& name) {
    FileDescriptor lock = TakeName(dir_fd, name);
    if (lock && !MakeLink(dir_fd, target, LinkTemporaryName(name))) {
      const KeepErrno keep;
      ::unlinkat(dir_fd, name.c_str(), 0);
      lock.reset();
    }
    return lock;
  });
}

FileDescriptor CreateUnnamedTemporary(int dir_fd, mode_t mode) {
  // Read and write: a verified copy is read back.
  return FileDescriptor(::openat(dir_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
}

bool UnnamedUnsupported(int err) {
  // A kernel without O_TMPFILE takes it for O_DIRECTORY and answers EISDIR.
  return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS;
}

int LinkUnnamed(int fd, int dir_fd, const std::string& name) {
  // Linking the descriptor itself takes a privilege before Linux 6.10 (ENOENT without it);
  // then the link goes through /proc, which a chroot may lack.
  static std::atomic<bool> through_proc{false};
  const auto link_descriptor = [&] {
    if (::linkat(fd, "", dir_fd, name.c_str(), AT_EMPTY_PATH) == 0)
      return 0;
    return errno == ENOENT || errno == EPERM ? ENOTSUP : errno;
  };
  const bool tried = !through_proc.load(std::memory_order_relaxed);
  if (tried) {
    if (const int err = link_descriptor(); err != ENOTSUP)
      return err;
  }
  char own[32];
  std::snprintf(own, sizeof own, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, own, dir_fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    through_proc.store(true, std::memory_order_relaxed);
    return 0;
  }
  if (errno != ENOENT)
    return errno;
  // Missed both ways: the destination's folder is gone, or there is no /proc here (a
  // chroot) and no privilege to link the descriptor (ENOTSUP).
  if (::access("/proc/self/fd", F_OK) == 0)
    return ENOENT;
  return tried ? ENOTSUP : link_descriptor();
}

int NameUnnamedTemporary(int fd, int dir_fd, const std::string& destination_name,
                         std::string& temporary_name) {
  for (int n = 0; n < kDerivedTemporaryNames + kRandomNames; ++n) {
    const bool derived = n < kDerivedTemporaryNames;
    temporary_name = derived ? DerivedName(destination_name, n) : TemporaryName(NextRandom());
    int err = LinkUnnamed(fd, dir_fd, temporary_name);
    if (err == EEXIST && derived && RemoveAbandonedFile(dir_fd, temporary_name))
      err = LinkUnnamed(fd, dir_fd, temporary_name);
    if (err != EEXIST)
      return err;
  }
  return EEXIST;
}

namespace {

std::atomic<bool>& UnnamedSetting() {
  static std::atomic<bool> wanted{[] {
    const char* named = std::getenv("DUPLORA_NAMED_TEMPORARIES");
    return named == nullptr || *named == '\0' || std::strcmp(named, "0") == 0;
  }()};
  return wanted;
}

}  // namespace

bool UnnamedTemporariesWanted() {
  return UnnamedSetting().load(std::memory_order_relaxed);
}

void SetUnnamedTemporariesWanted(bool wanted) {
  UnnamedSetting().store(wanted, std::memory_order_relaxed);
}

bool RemoveAbandonedTemporary(int dir_fd, const std::string& name) {
  const KeepErrno keep;
  struct stat st;
  if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid())
    return false;
  if (S_ISLNK(st.st_mode))
    return RemoveAbandonedLink(dir_fd, name);
  return S_ISREG(st.st_mode) && RemoveAbandonedFile(dir_fd, name);
}

}  // namespace duplora::Copy
