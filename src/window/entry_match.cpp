#include "window/entry_match.h"

#include <QString>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace duplora {

namespace {

// Every byte below 0x80, eight at a time: entries are short, so no early way out.
bool IsAscii(std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  std::uint64_t seen = 0;
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    seen |= word;
  }
  for (; left > 0; ++p, --left)
    seen |= static_cast<unsigned char>(*p);
  return (seen & 0x8080808080808080ULL) == 0;
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The ASCII bytes at `at` equal the lower-case text once lower-cased.
bool EqualsLowered(const char* at, std::string_view lowered) {
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    if (AsciiLower(at[i]) != lowered[i])
      return false;
  }
  return true;
}

// Whether an ASCII entry holds the lower-case ASCII text, letter case aside. The places
// where both the first and the last letter of the text stand are found 16 at a time, and
// only those are compared whole. A letter and its capital differ in bit 0x20 alone, so
// that setting it makes both the small letter; any other byte is compared as it is.
bool ContainsLowered(std::string_view entry, std::string_view lowered) {
  const std::size_t length = lowered.size();
  if (length > entry.size())
    return false;
  const std::size_t last_start = entry.size() - length;  // the last place it may start
  std::size_t at = 0;
#if defined(__SSE2__)
  const char first = lowered.front();
  const char last = lowered.back();
  const __m128i first_wanted = _mm_set1_epi8(first);
  const __m128i last_wanted = _mm_set1_epi8(last);
  const __m128i first_fold = _mm_set1_epi8(IsAsciiLetter(first) ? 0x20 : 0);
  const __m128i last_fold = _mm_set1_epi8(IsAsciiLetter(last) ? 0x20 : 0);
  for (; at + 16 <= last_start + 1; at += 16) {
    const char* const starts = entry.data() + at;
    const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts));
    const __m128i lasts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts + length - 1));
    const __m128i both =
        _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(firsts, first_fold), first_wanted),
                      _mm_cmpeq_epi8(_mm_or_si128(lasts, last_fold), last_wanted));
    for (auto places = static_cast<unsigned>(_mm_movemask_epi8(both)); places != 0;
         places &= places - 1) {
      if (EqualsLowered(starts + std::countr_zero(places), lowered))
        return true;
    }
  }
#endif
  for (; at <= last_start; ++at) {
    if (EqualsLowered(entry.data() + at, lowered))
      return true;
  }
  return false;
}

}  // namespace

std::string LowerCaseText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
      .toLower()
      .toStdString();
}

EntryMatch::EntryMatch(const std::string& text)
    : lowered_(LowerCaseText(text)), ascii_(IsAscii(lowered_)) {}

bool EntryMatch::FoundIn(std::string_view entry) const {
  if (!IsAscii(entry))
    return LowerCaseText(entry).find(lowered_) != std::string::npos;
  // An ASCII entry stays ASCII when lower-cased: a text with other characters is not in it.
  if (!ascii_)
    return false;
  return lowered_.empty() || ContainsLowered(entry, lowered_);
}

}  // namespace duplora
