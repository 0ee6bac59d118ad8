#include "copy/copy_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "fs/file_descriptor.h"

namespace duplora::Copy {

namespace {

constexpr std::size_t kReadBack = 256u << 10;

// Reads up to `want` bytes at offset, as many as there are; answers the count or -1.
ssize_t ReadFull(int fd, char* data, std::size_t want, off_t offset) {
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n = ::pread(fd, data + got, want - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return -1;
    if (n == 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

int ReadBackAndCompare(int source_fd, int copy_fd, off_t size) {
  // The copy's pages go, so what is read comes from the device.
  ::posix_fadvise(copy_fd, 0, 0, POSIX_FADV_DONTNEED);
  std::vector<char> from(kReadBack);
  std::vector<char> back(kReadBack + 1);
  for (off_t offset = 0; offset < size;) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(size - offset, kReadBack));
    const ssize_t a = ReadFull(source_fd, from.data(), want, offset);
    if (a < 0)
      return errno;
    const ssize_t b = ReadFull(copy_fd, back.data(), want, offset);
    if (b < 0)
      return errno;
    if (a != b || std::memcmp(from.data(), back.data(), static_cast<std::size_t>(a)) != 0)
      return kCopyDiffers;
    if (a == 0)
      break;
    offset += a;
  }
  // Nothing after the source's bytes.
  const ssize_t more = ReadFull(copy_fd, back.data(), 1, size);
  if (more < 0)
    return errno;
  return more == 0 ? 0 : kCopyDiffers;
}

}  // namespace

int CheckCopy(int source_fd, int copy_fd, off_t size, const CopyChecks& checks) {
  if (!checks.fsync && !checks.verify)
    return 0;
  if (::fsync(copy_fd) != 0)
    return errno;
  if (!checks.verify)
    return 0;
  if (checks.reading_back)
    checks.reading_back(true);
  const int err = ReadBackAndCompare(source_fd, copy_fd, size);
  if (checks.reading_back)
    checks.reading_back(false);
  return err;
}

int FlushFolder(int folder_fd) {
  if (::fsync(folder_fd) == 0)
    return 0;
  if (errno != EBADF)
    return errno;
  const FileDescriptor readable(::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!readable)
    return errno;
  return ::fsync(readable.get()) == 0 ? 0 : errno;
}

}  // namespace duplora::Copy
