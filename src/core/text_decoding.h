#pragma once

#include <string>
#include <string_view>

namespace duplora {

// Conversions of text list contents into UTF-8, the form every path and list entry has.

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Decodes the code point at `pos` and moves `pos` past it. Answers false and moves `pos` by
// one byte when the bytes there are not well-formed UTF-8.
bool NextUtf8CodePoint(std::string_view bytes, std::size_t& pos, char32_t& code_point);

void AppendUtf8(std::string& out, char32_t code_point);

// Every byte read as a Windows-1252 character; the five bytes that code page leaves undefined
// keep their own value as code point.
std::string Windows1252ToUtf8(std::string_view bytes);

// UTF-16 and UTF-32 in the byte order given (no byte-order mark expected). Malformed units
// and a trailing partial unit become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool big_endian);
std::string Utf32ToUtf8(std::string_view bytes, bool big_endian);

}  // namespace duplora
