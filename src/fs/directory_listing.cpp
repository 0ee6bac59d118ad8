/*
 * Reads one folder's entries in 32 KiB blocks through getdents64 and hands them out one at a time
 * from that buffer, skipping "." and "..". size_ and offset_ mark how much of the current block is
 * filled and how much has been read.
 */
#include "fs/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/errors.h"

namespace duplora {

namespace {
constexpr std::size_t kBufferSize = 32 * 1024;
}

DirectoryListing::DirectoryListing(const std::string& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (!fd_)
    throw SystemError(errno);
  buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
}

DirectoryListing::DirectoryListing(FileDescriptor folder) : fd_(std::move(folder)) {
  buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
}

bool DirectoryListing::Next(std::string_view& name, unsigned char& type) {
  for (;;) {
    // A used-up block is refilled: EINTR retries the read, and zero bytes means the folder has no
    // more entries.
    if (offset_ >= size_) {
      const ssize_t got = ::getdents64(fd_.get(), buffer_.get(), kBufferSize);
      if (got < 0) {
        if (errno == EINTR)
          continue;
        throw SystemError(errno);
      }
      if (got == 0)
        return false;
      size_ = static_cast<std::size_t>(got);
      offset_ = 0;
    }
    const auto* entry = reinterpret_cast<const dirent64*>(buffer_.get() + offset_);
    // d_reclen is the length of this record, so the offset moves to the next record before this
    // entry is judged.
    offset_ += entry->d_reclen;
    name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    type = entry->d_type;
    return true;
  }
}

}  // namespace duplora
