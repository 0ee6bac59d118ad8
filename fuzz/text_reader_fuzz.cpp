// The text list reader on any file: every line comes back as UTF-8 text without line
// ends (a file marked UTF-8 keeps its own bytes, and so does a line of 8-bit text whose
// bytes name an existing file or folder), leaving blank lines out while reading
// agrees with leaving them out afterwards, and the decoders and the line splitter agree
// with themselves however the text is cut into pieces.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_decoding.h"
#include "fs/line_split.h"
#include "fs/path_helpers.h"
#include "fs/text_list_reader.h"
#include "fuzz_check.h"

namespace {

bool Blank(const std::string& line) {
  return line.find_first_not_of(' ') == std::string::npos;
}

// A file in memory, named through /proc so the reader opens it like any other.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("list", MFD_CLOEXEC)) {
    FUZZ_REQUIRE(fd_ >= 0);
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  const std::string& Hold(const std::uint8_t* data, std::size_t size) {
    FUZZ_REQUIRE(::ftruncate(fd_, 0) == 0);
    FUZZ_REQUIRE(::pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size));
    return path_;
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace duplora;
  static MemoryFile file;
  const std::string& path = file.Hold(data, size);
  const std::vector<std::string> lines = RFTSFSO::ReadTextFileLines(path);
  const bool utf8_mark = RFTSFSO::IsUtf8File();
  std::vector<std::string> kept;
  for (const auto& line : lines) {
    FUZZ_REQUIRE(line.find_first_of("\r\n") == std::string::npos);
    FUZZ_REQUIRE(utf8_mark || IsValidUtf8(line) || Main::FileExists(line));
    if (!Blank(line))
      kept.push_back(line);
  }
  FUZZ_REQUIRE(RFTSFSO::ReadTextFileLines(path, true) == kept);

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FUZZ_REQUIRE(IsValidUtf8(Windows1252ToUtf8(bytes)));
  for (const bool big_endian : {false, true}) {
    FUZZ_REQUIRE(IsValidUtf8(Utf16ToUtf8(bytes, big_endian)));
    FUZZ_REQUIRE(IsValidUtf8(Utf32ToUtf8(bytes, big_endian)));
  }

  // Pieces cut where the bytes say, compared with the whole.
  const SplitLinesResult whole = SplitAtLineEnds(bytes, true);
  FUZZ_REQUIRE(whole.all_utf8 == IsValidUtf8(bytes));
  LineSplitter pieces(true, false);
  std::size_t at = 0;
  for (std::size_t i = 0; at < size; ++i) {
    const std::size_t length = std::min<std::size_t>(size - at, 1 + data[i % size] % 7);
    pieces.Feed(bytes.substr(at, length));
    at += length;
  }
  FUZZ_REQUIRE(pieces.Finish().lines == whole.lines);
  return 0;
}
