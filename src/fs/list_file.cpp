#include "fs/list_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/errors.h"
#include "core/messages.h"

namespace duplora {

namespace {

AppError TooLarge() {
  return AppError(ErrorNumber::kPathFileAccess, Text::kListTooLarge);
}

}  // namespace

ListFile::ListFile(const std::string& path, ListFileKinds kinds) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer; the window must never wait.
  const int wait_flags = kinds == ListFileKinds::kRegularOnly ? O_NONBLOCK | O_NOCTTY : 0;
  fd_.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | wait_flags));
  if (!fd_)
    throw SystemError(errno);
  if (::fstat(fd_.get(), &st_) != 0)
    throw SystemError(errno);
  if (kinds == ListFileKinds::kRegularOnly && !S_ISREG(st_.st_mode))
    throw AppError(ErrorNumber::kPathFileAccess, Text::kListNotARegularFile);
  if (S_ISREG(st_.st_mode) && static_cast<std::uint64_t>(st_.st_size) > kMaxListFileSize)
    throw TooLarge();
}

bool ListFile::IsStream() const {
  return !S_ISREG(st_.st_mode) && !S_ISDIR(st_.st_mode);
}

std::size_t ListFile::Size() const {
  return st_.st_size > 0 ? static_cast<std::size_t>(st_.st_size) : 0;
}

std::size_t ListFile::Read(char* buffer, std::size_t size) {
  std::size_t used = 0;
  while (used < size) {
    const ssize_t got = ::read(fd_.get(), buffer + used, size - used);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw SystemError(errno);
    }
    if (got == 0)
      break;
    used += static_cast<std::size_t>(got);
    total_ += static_cast<std::uint64_t>(got);
    if (total_ > kMaxListFileSize)
      throw TooLarge();
  }
  return used;
}

std::string ListFile::Head(std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t used = 0;
  while (used < size) {
    const ssize_t got =
        ::pread(fd_.get(), bytes.data() + used, size - used, static_cast<off_t>(used));
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw SystemError(errno);
    }
    if (got == 0)
      break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  return bytes;
}

std::string ListFile::ReadAll() {
  // One byte more than the size reported, to see the end without a second buffer; a stream
  // reports no size and starts small.
  constexpr std::size_t kLimit = static_cast<std::size_t>(kMaxListFileSize);
  std::string bytes(std::min(std::max(Size(), std::size_t{64 * 1024} - 1), kLimit) + 1, '\0');
  std::size_t used = 0;
  for (;;) {
    used += Read(bytes.data() + used, bytes.size() - used);
    if (used < bytes.size())
      break;
    // Past the limit Read throws, so the buffer never grows beyond one byte more.
    bytes.resize(std::min(bytes.size() * 2, kLimit + 1));
  }
  bytes.resize(used);
  return bytes;
}

}  // namespace duplora
