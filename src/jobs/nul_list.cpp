#include "jobs/nul_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/errors.h"
#include "fs/file_descriptor.h"

namespace duplora::Jobs {

namespace {

bool IsBlank(const std::string& entry) {
  return entry.find_first_not_of(' ') == std::string::npos;
}

std::string ReadAll(const std::string& path) {
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd)
    throw SystemError(errno);
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw SystemError(errno);
    if (got == 0)
      return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::vector<std::string> ReadNulSeparatedList(const std::string& path) {
  const std::string bytes = ReadAll(path);
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start < bytes.size()) {
    auto end = bytes.find('\0', start);
    if (end == std::string::npos)
      end = bytes.size();
    std::string entry = bytes.substr(start, end - start);
    if (!IsBlank(entry))
      entries.push_back(std::move(entry));
    start = end + 1;
  }
  return entries;
}

}  // namespace duplora::Jobs
