#include "copy/copy_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "fs/errors.h"
#include "fs/messages.h"

namespace duplora::Copy {

namespace {

constexpr const char* kTemporaryPrefix = ".duplora-";
constexpr std::size_t kTemporaryRandomLength = 8;
constexpr std::size_t kReadWriteBuffer = 256u << 10;

FileCopyResult Failed(int err) {
  return {false, SystemErrorText(err)};
}
FileCopyResult Failed(const char* reason) {
  return {false, reason};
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
  std::uint64_t z = state.fetch_add(0x9e3779b97f4a7c15ULL) + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Creates a new temporary file in the folder; answers its descriptor and path, or -1
// with errno set.
int CreateTemporary(const std::string& folder, std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = NewTemporaryPath(folder);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// copy_file_range errors that mean "not here", not "the copy failed".
bool RangeCopyUnsupported(int err) {
  return err == ENOSYS || err == EXDEV || err == EINVAL || err == EOPNOTSUPP || err == EBADF ||
         err == ETXTBSY || err == EPERM;
}

// Moves every byte from in to out. Answers 0, or the errno of the failure.
int CopyData(int in, int out, const CopyYield& yield) {
  off_t in_offset = 0;
  off_t out_offset = 0;
  bool range_copy = true;
  std::size_t since_yield = 0;
  const auto between_chunks = [&](std::size_t moved) {
    since_yield += moved;
    if (since_yield >= kCopyChunkBytes) {
      since_yield = 0;
      if (yield)
        yield();
    }
  };
  while (range_copy) {
    const ssize_t n = ::copy_file_range(in, &in_offset, out, &out_offset, kCopyChunkBytes, 0);
    if (n > 0) {
      between_chunks(static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) {
      // End of file, unless nothing came at all: files under /proc report size 0 and
      // copy_file_range gives nothing for them, while read gives their content.
      if (in_offset != 0)
        return 0;
      range_copy = false;
      break;
    }
    if (errno == EINTR)
      continue;
    if (!RangeCopyUnsupported(errno))
      return errno;
    range_copy = false;
  }
  std::vector<char> buffer(kReadWriteBuffer);
  for (;;) {
    const ssize_t n = ::pread(in, buffer.data(), buffer.size(), in_offset);
    if (n == 0)
      return 0;
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(n), out_offset))
      return errno;
    in_offset += n;
    out_offset += n;
    between_chunks(static_cast<std::size_t>(n));
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and answers 0 or the errno of a failed close (a late write error).
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int RenameIntoPlace(const std::string& from, const std::string& to, bool fail_if_exists) {
  if (!fail_if_exists)
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS)
    return errno;
  // A file system without RENAME_NOREPLACE: a hard link fails the same way on a name
  // that exists.
  if (::link(from.c_str(), to.c_str()) != 0)
    return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

std::string ParentFolder(const std::string& path) {
  const auto at = path.rfind('/');
  if (at == std::string::npos)
    return ".";
  if (at == 0)
    return "/";
  return path.substr(0, at);
}

std::string NewTemporaryPath(const std::string& folder) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t bits = NextRandom();
  std::string name = kTemporaryPrefix;
  for (std::size_t i = 0; i < kTemporaryRandomLength; ++i, bits /= 36)
    name += kAlphabet[bits % 36];
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool IsCopyTemporaryName(const std::string& name) {
  return name.size() == std::char_traits<char>::length(kTemporaryPrefix) + kTemporaryRandomLength &&
         name.rfind(kTemporaryPrefix, 0) == 0;
}

FileCopyResult CopyFileChecked(const std::string& source, const std::string& destination,
                               bool fail_if_exists, const CopyYield& yield) {
  // O_NONBLOCK keeps a named pipe from stalling the open; it changes nothing for a file.
  Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (in.get() < 0) {
    const int err = errno;
    FileCopyResult failed = Failed(err);
    failed.source_missing = err == ENOENT || err == ENOTDIR;
    return failed;
  }
  struct stat from;
  if (::fstat(in.get(), &from) != 0)
    return Failed(errno);
  if (S_ISDIR(from.st_mode))
    return Failed(EISDIR);
  if (!S_ISREG(from.st_mode))
    return Failed(Text::kNotRegularFile);

  struct stat to;
  if (::stat(destination.c_str(), &to) == 0 && to.st_dev == from.st_dev &&
      to.st_ino == from.st_ino) {
    return Failed(Text::kSameFile);
  }
  if (fail_if_exists && ::lstat(destination.c_str(), &to) == 0)
    return Failed(EEXIST);

  std::string temporary;
  Descriptor out(CreateTemporary(ParentFolder(destination), temporary));
  if (out.get() < 0)
    return Failed(errno);

  int err = CopyData(in.get(), out.get(), yield);
  if (err == 0 && ::fchmod(out.get(), from.st_mode & 0777) != 0)
    err = errno;
  if (err == 0) {
    const timespec times[2] = {from.st_atim, from.st_mtim};
    if (::futimens(out.get(), times) != 0)
      err = errno;
  }
  if (const int close_err = out.Close(); err == 0)
    err = close_err;
  if (err == 0)
    err = RenameIntoPlace(temporary, destination, fail_if_exists);
  if (err != 0) {
    ::unlink(temporary.c_str());
    return Failed(err);
  }
  return {true, {}};
}

}  // namespace duplora::Copy
