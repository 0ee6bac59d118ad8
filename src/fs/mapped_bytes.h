#pragma once

#include <cstddef>
#include <string_view>

namespace duplora {

// The first bytes of an open regular file mapped into memory for reading, so that a big
// list is read without copying it. A file cut short while it is mapped would end the
// program (SIGBUS) where reading it only comes to an early end: here the pages past the
// cut read as zero bytes instead, and CutShort() says so, so that the caller reads the
// file again the ordinary way. One mapping at a time is read in the process; while one is,
// others are not made (Mapped() is false) and their callers read the ordinary way too.
class MappedBytes {
 public:
  MappedBytes() = default;
  // Maps `size` bytes of `fd` from its start. Not mapped when size is 0 or the system
  // refuses (a file system without mappings); never throws.
  MappedBytes(int fd, std::size_t size);
  ~MappedBytes();
  MappedBytes(MappedBytes&& other) noexcept;
  MappedBytes& operator=(MappedBytes&&) = delete;

  bool Mapped() const { return data_ != nullptr; }
  std::string_view Bytes() const { return {data_, size_}; }
  // Some of the bytes could not be read from the file since it was mapped (it became
  // shorter, or the device failed): they read as zeros.
  bool CutShort() const;

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace duplora
