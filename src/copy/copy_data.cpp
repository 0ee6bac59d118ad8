#include "copy/copy_data.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

namespace duplora::Copy {

namespace {

constexpr std::size_t kReadWriteBuffer = 256u << 10;
constexpr off_t kToTheEnd = std::numeric_limits<off_t>::max();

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

class DataMover {
 public:
  DataMover(int in, int out, const CopyYield& yield) : in_(in), out_(out), yield_(yield) {}

  // Copies the bytes from offset up to offset + length, or fewer when the end of the file
  // comes first; `moved` says how many. Answers 0 or the errno of the failure.
  int MoveRange(off_t offset, off_t length, off_t& moved) {
    off_t in_offset = offset;
    off_t out_offset = offset;
    const off_t end = length == kToTheEnd ? kToTheEnd : offset + length;
    moved = 0;
    while (range_copy_ && in_offset < end) {
      const auto want = static_cast<std::size_t>(
          std::min<off_t>(end - in_offset, static_cast<off_t>(kCopyChunkBytes)));
      const ssize_t n = ::copy_file_range(in_, &in_offset, out_, &out_offset, want, 0);
      if (n > 0) {
        Moved(static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0) {
        // The end of the file, unless nothing came at all from a file that reports size
        // 0: files under /proc give nothing to copy_file_range and their content to read.
        if (in_offset != 0 || length != kToTheEnd) {
          moved = in_offset - offset;
          return 0;
        }
        range_copy_ = false;
        break;
      }
      if (errno == EINTR)
        continue;
      if (!RangeCopyUnsupported(errno))
        return errno;
      range_copy_ = false;
    }
    if (buffer_.empty() && in_offset < end)
      buffer_.resize(kReadWriteBuffer);
    while (in_offset < end) {
      const auto want = static_cast<std::size_t>(std::min<off_t>(end - in_offset, buffer_.size()));
      const ssize_t n = ::pread(in_, buffer_.data(), want, in_offset);
      if (n == 0)
        break;
      if (n < 0) {
        if (errno == EINTR)
          continue;
        return errno;
      }
      if (!WriteAll(out_, buffer_.data(), static_cast<std::size_t>(n), out_offset))
        return errno;
      in_offset += n;
      out_offset += n;
      Moved(static_cast<std::size_t>(n));
    }
    moved = in_offset - offset;
    return 0;
  }

 private:
  void Moved(std::size_t bytes) {
    since_yield_ += bytes;
    if (since_yield_ >= kCopyChunkBytes) {
      since_yield_ = 0;
      if (yield_)
        yield_();
    }
  }

  int in_;
  int out_;
  const CopyYield& yield_;
  bool range_copy_ = true;
  std::size_t since_yield_ = 0;
  std::vector<char> buffer_;
};

}  // namespace

DataCopyResult CopyData(int in, int out, const struct stat& from, const CopyYield& yield) {
  DataMover mover(in, out, yield);
  off_t moved = 0;
  if (from.st_size == 0)
    return {mover.MoveRange(0, kToTheEnd, moved), false};

  const off_t size = from.st_size;
  // Fewer blocks on disk than bytes: the file has holes worth looking for.
  bool holes = static_cast<off_t>(from.st_blocks) * 512 < size;
  const bool one_range = !holes;
  off_t offset = 0;
  while (offset < size) {
    off_t data = offset;
    off_t end = size;
    if (holes) {
      data = ::lseek(in, offset, SEEK_DATA);
      if (data < 0 && errno == ENXIO)
        break;  // a hole up to the end
      if (data < 0) {
        holes = false;  // the file system cannot tell; copy everything
        data = offset;
      } else if (data >= size) {
        break;
      } else {
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        end = hole < 0 ? size : std::min(hole, size);
      }
    }
    if (const int err = mover.MoveRange(data, end - data, moved); err != 0)
      return {err, false};
    if (moved < end - data)
      return {0, true};
    offset = end;
  }
  // A hole at the end is made by the size alone; where the data reached the end the copy
  // has its size already.
  if (offset < size && ::ftruncate(out, size) != 0)
    return {errno, false};
  // Read whole in one range, the copy holds every byte the source had when it was looked
  // at; between ranges it may have shrunk, leaving a hole where its data was.
  if (one_range)
    return {0, false};
  struct stat now;
  if (::fstat(in, &now) != 0)
    return {errno, false};
  return {0, now.st_size < size};
}

}  // namespace duplora::Copy
