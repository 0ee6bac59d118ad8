#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "fs/file_descriptor.h"

namespace duplora {

// What a list may be read from. The window's Load buttons take regular files only, so that
// a FIFO or a device can neither block the window nor flood it; the command line also takes
// pipes and devices (`-S /dev/stdin`, `-D <(find ...)`).
enum class ListFileKinds { kRegularOnly, kAnyReadable };

// No list is read past this size: a device or a pipe that never ends is refused, not read
// until memory runs out.
inline constexpr std::uint64_t kMaxListFileSize = std::uint64_t{1} << 30;

// One list file open for reading. Opening throws AppError: the system's text when the open
// fails, Text::kListNotARegularFile when only regular files are taken and this is something
// else (opened without waiting, so a FIFO never blocks), Text::kListTooLarge for a regular
// file above kMaxListFileSize. Reading throws kListTooLarge as soon as more than that many
// bytes have come, so a file that grows or a stream that never ends is never read whole.
class ListFile {
 public:
  ListFile(const std::string& path, ListFileKinds kinds);

  // Neither a regular file nor a folder: a pipe or a device, which can be read only once.
  bool IsStream() const;
  // The size the system reports (0 when it has none to give).
  std::size_t Size() const;

  // Fills the buffer unless the file ends first; answers the number of bytes read.
  std::size_t Read(char* buffer, std::size_t size);
  // The first `size` bytes (fewer when the file is shorter), leaving the reading position
  // at the start; for regular files only.
  std::string Head(std::size_t size);
  // Everything from the reading position to the end.
  std::string ReadAll();

 private:
  FileDescriptor fd_;
  struct stat st_ = {};
  std::uint64_t total_ = 0;  // bytes read so far
};

}  // namespace duplora
