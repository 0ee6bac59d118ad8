#include "fs/wildcard.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "core/text_decoding.h"

namespace duplora {

namespace {

unsigned char FoldAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') ? byte + ('a' - 'A') : byte;
}

// Case mappings of every script, whatever locale the program runs in. Without the locale
// only A to Z are folded.
locale_t UnicodeCaseLocale() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

// One character of a name or pattern: a code point, or a byte that is not well-formed
// UTF-8, which only the same byte matches.
struct Character {
  std::size_t length;
  char32_t folded;
  bool is_byte;
};

Character CharacterAt(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80)
    return {1, static_cast<char32_t>(byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte),
            false};
  std::size_t end = pos;
  char32_t code_point = 0;
  if (!NextUtf8CodePoint(text, end, code_point))
    return {1, byte, true};
  const locale_t locale = UnicodeCaseLocale();
  if (locale != static_cast<locale_t>(0))
    code_point = static_cast<char32_t>(::towupper_l(static_cast<wint_t>(code_point), locale));
  return {end - pos, code_point, false};
}

bool SameCharacter(const Character& a, const Character& b) {
  return a.is_byte == b.is_byte && a.folded == b.folded;
}

// Classic glob with one backtracking point; stars and "?" step over whole characters. A "?"
// facing a dot or the end of the name matches nothing, so "do?" also takes "do" and "a?.txt"
// also "a.txt"; it never takes the dot.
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
      if (name[n] != '.')
        n += CharacterAt(name, n).length;
      ++p;
      continue;
    }
    if (p < pattern.size()) {
      const Character wanted = CharacterAt(pattern, p);
      const Character found = CharacterAt(name, n);
      if (SameCharacter(wanted, found)) {
        n += found.length;
        p += wanted.length;
        continue;
      }
    }
    if (star_p == std::string_view::npos)
      return false;
    if (star_skips_dot && name[star_n] == '.')
      return false;
    star_n += CharacterAt(name, star_n).length;
    n = star_n;
    p = star_p;
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?'))
    ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  if (pattern.empty())
    return false;
  // Stars alone, with ".*" after them or not, match every name (the usual "*.*" among
  // them): a star takes any run.
  const std::string_view stars =
      pattern.ends_with(".*") ? pattern.substr(0, pattern.size() - 2) : pattern;
  if (!stars.empty() && stars.find_first_not_of('*') == std::string_view::npos)
    return true;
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
    const unsigned char fa = FoldAscii(a[i]);
    const unsigned char fb = FoldAscii(b[i]);
    if (fa != fb)
      return fa < fb;
  }
  if (a.size() != b.size())
    return a.size() < b.size();
  return a < b;  // the same but for case: capitals first
}

}  // namespace duplora
