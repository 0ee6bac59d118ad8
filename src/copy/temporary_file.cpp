#include "copy/temporary_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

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
      ::openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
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

}  // namespace

std::string NewTemporaryName() {
  return TemporaryName(NextRandom());
}

bool IsCopyTemporaryName(const std::string& name) {
  return name.size() == std::char_traits<char>::length(kTemporaryPrefix) + kTemporaryRandomLength &&
         name.rfind(kTemporaryPrefix, 0) == 0;
}

std::string DerivedTemporaryName(const std::string& destination_name, int n) {
  return DerivedName(destination_name, n);
}

FileDescriptor CreateTemporaryFor(int dir_fd, const std::string& destination_name,
                                  std::string& temporary_name) {
  return FirstFreeName(destination_name, temporary_name,
                       [&](const std::string& name) { return TakeName(dir_fd, name); });
}

}  // namespace duplora::Copy
