#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "fs/file_descriptor.h"

namespace duplora {

// The entries of one folder, read in large blocks straight from the system, "." and ".."
// left out. Names are the bytes the file system holds.
class DirectoryListing {
 public:
  // Throws AppError (76 for a missing folder or a file, 70 when listing is refused).
  explicit DirectoryListing(const std::string& folder);
  // The folder already open.
  explicit DirectoryListing(FileDescriptor folder);
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;

  // The folder's descriptor, for lookups relative to it.
  int fd() const { return fd_.get(); }

  // The next entry: its name and its d_type (DT_REG, DT_DIR, DT_LNK, DT_UNKNOWN, ...). The
  // name stays valid until the next call and has a NUL after it, so that it can be handed
  // to the system as it is. Answers false after the last one. Throws AppError when reading
  // fails.
  bool Next(std::string_view& name, unsigned char& type);

 private:
  FileDescriptor fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::size_t offset_ = 0;
};

}  // namespace duplora
