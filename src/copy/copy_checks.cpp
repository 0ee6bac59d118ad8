#include "copy/copy_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fs/file_descriptor.h"

namespace duplora::Copy {

namespace {

// Read back in blocks of up to this many bytes, aligned for reads that bypass the cache.
constexpr std::size_t kReadBack = 4u << 20;
constexpr std::size_t kAlign = 4096;

struct FreeBuffer {
  void operator()(char* data) const { std::free(data); }
};
using Buffer = std::unique_ptr<char, FreeBuffer>;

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

// Compares the copy with the first `size` bytes of the source, block by block; the copy is
// read a whole block at a time, so one longer than the source shows in its last block.
int Compare(int source_fd, int copy_fd, off_t size, std::size_t block, char* from, char* back) {
  for (off_t offset = 0;; offset += static_cast<off_t>(block)) {
    const auto want = std::min(static_cast<std::size_t>(size - offset), block);
    const ssize_t a = ReadFull(source_fd, from, want, offset);
    if (a < 0)
      return errno;
    const ssize_t b = ReadFull(copy_fd, back, block, offset);
    if (b < 0)
      return errno;
    if (a != b || std::memcmp(from, back, static_cast<std::size_t>(a)) != 0)
      return kCopyDiffers;
    if (static_cast<std::size_t>(b) < block)
      return 0;
  }
}

int ReadBackAndCompare(int source_fd, int copy_fd, off_t size) {
  // The copy's pages go, and it is read past the cache where its file system allows, so
  // what is read comes from the device (and a large copy does not crowd the cache).
  ::posix_fadvise(copy_fd, 0, 0, POSIX_FADV_DONTNEED);
  // Blocks no larger than the file (most copies are small), one more byte than it holds.
  const std::size_t block =
      std::min(kReadBack, (static_cast<std::size_t>(size) + kAlign) / kAlign * kAlign);
  const Buffer from(static_cast<char*>(std::aligned_alloc(kAlign, block)));
  const Buffer back(static_cast<char*>(std::aligned_alloc(kAlign, block)));
  if (!from || !back)
    return ENOMEM;
  const int flags = ::fcntl(copy_fd, F_GETFL);
  if (flags >= 0 && ::fcntl(copy_fd, F_SETFL, flags | O_DIRECT) == 0) {
    const int err = Compare(source_fd, copy_fd, size, block, from.get(), back.get());
    ::fcntl(copy_fd, F_SETFL, flags);
    // EINVAL: the device wants other alignments; then through the cache after all.
    if (err != EINVAL)
      return err;
  }
  return Compare(source_fd, copy_fd, size, block, from.get(), back.get());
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
