#include "fs/wildcard.h"

#include <algorithm>

namespace duplora {

namespace {

unsigned char Fold(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') ? byte + ('a' - 'A') : byte;
}

// The length of the UTF-8 character that begins at `pos` (one byte for a stray byte).
std::size_t CharLength(std::string_view text, std::size_t pos) {
  std::size_t end = pos + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    ++end;
  return end - pos;
}

// Classic glob with one backtracking point; stars step over whole characters.
bool Glob(std::string_view name, std::string_view pattern, bool star_skips_dot) {
  std::size_t n = 0, p = 0;
  std::size_t star_p = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star_p = ++p;
      star_n = n;
      continue;
    }
    if (p < pattern.size() && pattern[p] == '?') {
      n += CharLength(name, n);
      ++p;
      continue;
    }
    if (p < pattern.size() && Fold(pattern[p]) == Fold(name[n])) {
      ++n;
      ++p;
      continue;
    }
    if (star_p == std::string_view::npos)
      return false;
    if (star_skips_dot && name[star_n] == '.')
      return false;
    star_n += CharLength(name, star_n);
    n = star_n;
    p = star_p;
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  if (pattern.empty())
    return false;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    return Glob(name, pattern, false) || Glob(name, pattern.substr(0, pattern.size() - 2), false);
  }
  if (pattern.back() == '.') {
    while (!pattern.empty() && pattern.back() == '.')
      pattern.remove_suffix(1);
    return Glob(name, pattern, true);
  }
  return Glob(name, pattern, false);
}

bool ListingOrderLess(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char fa = Fold(a[i]);
    const unsigned char fb = Fold(b[i]);
    if (fa != fb)
      return fa < fb;
  }
  if (a.size() != b.size())
    return a.size() < b.size();
  return a < b;  // the same but for case: capitals first
}

}  // namespace duplora
