/*
 * Makes a path printable one UTF-8 code point at a time: each span that NextUtf8CodePoint consumes
 * is kept as it is, doubled if it is a backslash, or written byte by byte in hex.
 */
#include "cli/shown_path.h"

#include "core/text_decoding.h"

namespace duplora::Cli {

std::string ShownPath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(path.size());
  std::size_t pos = 0;
  while (pos < path.size()) {
    const std::size_t start = pos;
    char32_t cp;
    const bool valid = NextUtf8CodePoint(path, pos, cp);
    if (valid && cp == '\\') {
      shown += "\\\\";
    } else if (valid && !(cp < 32 || (cp >= 127 && cp <= 159))) {
      shown.append(path, start, pos - start);
    } else {
      // A tab (byte 9) becomes \x09, with the high nibble 0 and the low nibble 9 indexing kHex.
      for (std::size_t i = start; i < pos; ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xF];
      }
    }
  }
  return shown;
}

}  // namespace duplora::Cli
