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
// Names derived from the destination name, tried first; then random ones.
constexpr int kDerivedNames = 4;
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
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = kTemporaryPrefix;
  for (std::size_t i = 0; i < kTemporaryRandomLength; ++i, bits /= 36)
    name += kAlphabet[bits % 36];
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

// Removes the temporary file of a copy that ended without finishing: a regular file of
// this user that nobody holds locked. Answers true when it is gone.
bool RemoveIfAbandoned(int dir_fd, const std::string& name) {
  const FileDescriptor fd(
      ::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd)
    return false;
  struct stat held;
  struct stat now;
  return ::fstat(fd.get(), &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
         ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
         ::fstatat(dir_fd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         now.st_dev == held.st_dev && now.st_ino == held.st_ino &&
         ::unlinkat(dir_fd, name.c_str(), 0) == 0;
}

}  // namespace

std::string NewTemporaryName() {
  return TemporaryName(NextRandom());
}

bool IsCopyTemporaryName(const std::string& name) {
  return name.size() == std::char_traits<char>::length(kTemporaryPrefix) + kTemporaryRandomLength &&
         name.rfind(kTemporaryPrefix, 0) == 0;
}

FileDescriptor CreateTemporaryFor(int dir_fd, const std::string& destination_name,
                                  std::string& temporary_name) {
  for (int n = 0; n < kDerivedNames; ++n) {
    temporary_name = DerivedName(destination_name, n);
    FileDescriptor fd = OpenNew(dir_fd, temporary_name);
    if (!fd && errno == EEXIST && RemoveIfAbandoned(dir_fd, temporary_name))
      fd = OpenNew(dir_fd, temporary_name);
    if (fd) {
      // Held until the descriptor closes, also when the process is killed: the mark of a
      // copy still at work. A file system without locks only loses the clean-up.
      ::flock(fd.get(), LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST)
      return {};
  }
  for (int n = 0; n < kRandomNames; ++n) {
    temporary_name = TemporaryName(NextRandom());
    FileDescriptor fd = OpenNew(dir_fd, temporary_name);
    if (fd) {
      ::flock(fd.get(), LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST)
      return {};
  }
  errno = EEXIST;
  return {};
}

}  // namespace duplora::Copy
