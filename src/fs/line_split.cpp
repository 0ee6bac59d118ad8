#include "fs/line_split.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text_decoding.h"

namespace duplora {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The high bit of each zero byte of the word. Bits above the lowest one may be false alarms
// (a borrow runs on), but the lowest one always marks the first zero byte.
std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - kOnes) & ~word & kHighBits;
}

// A guess at the number of lines of a text of `size` bytes from its first piece, so that the
// line array is allocated about once for a big list.
std::size_t EstimateLines(std::string_view first_piece, std::size_t size) {
  const std::string_view sample = first_piece.substr(0, 1 << 16);
  // CR LF counts once; lone LF or lone CR as they come.
  const auto ends = std::max(std::count(sample.begin(), sample.end(), '\n'),
                             std::count(sample.begin(), sample.end(), '\r'));
  return static_cast<std::size_t>(static_cast<double>(size) * static_cast<double>(ends + 1) /
                                  static_cast<double>(sample.size() + 1)) +
         16;
}

// The first CR or LF from `p` on, or `end`; notes whether any byte before it is past ASCII.
const char* FindLineEnd(const char* p, const char* end, bool& high_bytes) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  while (end - p >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr))));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(block));
    if (ends == 0) {
      high_bytes |= high != 0;
      p += 16;
      continue;
    }
    const int before = std::countr_zero(ends);
    high_bytes |= (high & ((1u << before) - 1)) != 0;
    return p + before;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      const std::uint64_t ends =
          ZeroBytes(word ^ (kOnes * '\n')) | ZeroBytes(word ^ (kOnes * '\r'));
      if (ends == 0) {
        high_bytes |= (word & kHighBits) != 0;
        p += 8;
        continue;
      }
      const int before = std::countr_zero(ends) / 8;
      const std::uint64_t low_bytes = (std::uint64_t{1} << (8 * before)) - 1;
      high_bytes |= (word & low_bytes & kHighBits) != 0;
      return p + before;
    }
  }
  for (; p < end; ++p) {
    if (*p == '\n' || *p == '\r')
      return p;
    high_bytes |= (static_cast<unsigned char>(*p) & 0x80) != 0;
  }
  return end;
}

}  // namespace

void LineSplitter::Emit(std::string_view line, bool high_bytes) {
  if (high_bytes && result_.all_utf8 && !IsValidUtf8(line))
    result_.all_utf8 = false;
  if (skip_blank_lines_ && line.find_first_not_of(' ') == std::string_view::npos)
    return;
  result_.lines.emplace_back(line);
}

void LineSplitter::Feed(std::string_view piece) {
  if (piece.empty())
    return;
  if (!fed_) {
    fed_ = true;
    result_.lines.reserve(EstimateLines(piece, std::max(size_hint_, piece.size())));
  }
  const char* p = piece.data();
  const char* const end = p + piece.size();
  if (after_cr_ && *p == '\n')
    ++p;  // the LF of a CR LF cut in two
  after_cr_ = false;
  while (p < end) {
    bool high_bytes = false;
    const char* const line_end = FindLineEnd(p, end, high_bytes);
    const std::string_view text(p, static_cast<std::size_t>(line_end - p));
    if (line_end == end) {
      partial_.append(text);
      partial_high_ |= high_bytes;
      return;
    }
    if (partial_.empty()) {
      Emit(text, high_bytes);
    } else {
      partial_.append(text);
      Emit(partial_, partial_high_ || high_bytes);
      partial_.clear();
      partial_high_ = false;
    }
    p = line_end + 1;
    if (*line_end == '\r') {
      if (p == end)
        after_cr_ = true;
      else if (*p == '\n')
        ++p;
    }
  }
}

SplitLinesResult LineSplitter::Finish() {
  if (!partial_.empty()) {
    Emit(partial_, partial_high_);
  } else if (fed_ && final_empty_line_ && !skip_blank_lines_) {
    result_.lines.emplace_back();  // the text ends with a line end
  }
  return std::move(result_);
}

SplitLinesResult SplitAtLineEnds(std::string_view text, bool final_empty_line,
                                 bool skip_blank_lines) {
  LineSplitter splitter(final_empty_line, skip_blank_lines, text.size());
  splitter.Feed(text);
  return splitter.Finish();
}

}  // namespace duplora
