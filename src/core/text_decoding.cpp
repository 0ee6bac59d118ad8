/*
 * Decodes and re-encodes text. NextUtf8CodePoint reads one strict UTF-8 sequence and IsValidUtf8
 * walks a whole buffer with it. The converters from Windows-1252, UTF-16 and UTF-32 all write
 * through AppendUtf8, putting U+FFFD where the input cannot map.
 */
#include "core/text_decoding.h"

#include <cstdint>
#include <cstring>

namespace duplora {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 for 0x80..0x9F; 0 marks the bytes the code page leaves undefined.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

// Requires pos < bytes.size(). On failure pos moves on by exactly one byte, so a caller can step
// over bad input and continue.
bool NextUtf8CodePoint(std::string_view bytes, std::size_t& pos, char32_t& code_point) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(pos);
  if (lead < 0x80) {
    code_point = lead;
    ++pos;
    return true;
  }
  std::size_t length;
  char32_t value;
  char32_t minimum;
  // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so these and
  // lone continuation bytes all reach the else branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return false;
  }
  if (bytes.size() - pos < length) {
    ++pos;
    return false;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(at(pos + i))) {
      ++pos;
      return false;
    }
    value = (value << 6) | (at(pos + i) & 0x3F);
  }
  // The minimum rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return false;
  }
  code_point = value;
  pos += length;
  return true;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  const std::size_t size = bytes.size();
  while (pos < size) {
    // Lists are mostly ASCII: skip eight plain bytes at a time.
    if (size - pos >= 8) {
      std::uint64_t block;
      std::memcpy(&block, bytes.data() + pos, 8);
      // If no byte of the eight has its high bit set, all are ASCII. The memcpy reads them without
      // needing alignment.
      if ((block & 0x8080808080808080ULL) == 0) {
        pos += 8;
        continue;
      }
    }
    char32_t code_point;
    if (!NextUtf8CodePoint(bytes, pos, code_point))
      return false;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Encodes by range: below 0x80 takes one byte, below 0x800 two, below 0x10000 three, and
  // anything else four.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    char32_t cp = byte;
    // Undefined bytes, and every byte outside 0x80..0x9F, keep their own value as the code point.
    if (byte >= 0x80 && byte <= 0x9F && kWindows1252High[byte - 0x80] != 0) {
      cp = kWindows1252High[byte - 0x80];
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (b0 << 8) | b1 : (b1 << 8) | b0;
  };
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // A pair needs both units inside the buffer. For example, D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A high surrogate with no low one after it, or a lone low one, becomes U+FFFD.
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
  }
  // An odd last byte becomes one U+FFFD.
  if (i < bytes.size())
    AppendUtf8(out, kReplacement);
  return out;
}

std::string Utf32ToUtf8(std::string_view bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  std::size_t i = 0;
  for (; i + 3 < bytes.size(); i += 4) {
    char32_t u = 0;
    for (int k = 0; k < 4; ++k) {
      // big_endian picks whether the first or the fourth byte is the most significant.
      const auto b = static_cast<unsigned char>(bytes[i + (big_endian ? k : 3 - k)]);
      u = (u << 8) | b;
    }
    AppendUtf8(out, (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) ? kReplacement : u);
  }
  // One to three left-over bytes give a single U+FFFD.
  if (i < bytes.size())
    AppendUtf8(out, kReplacement);
  return out;
}

}  // namespace duplora
