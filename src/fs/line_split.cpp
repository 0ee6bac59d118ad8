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

constexpr std::size_t kBlock = 64;

// Where the line ends and the bytes past ASCII are among 64 bytes: bit i stands for byte i.
struct BlockBits {
  std::uint64_t lf = 0;
  std::uint64_t cr = 0;
  std::uint64_t high = 0;
};

BlockBits ClassifyBlock(const char* p) {
  BlockBits bits;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (int i = 0; i < 4; ++i) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const auto mask = [](__m128i bytes) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bytes)));
    };
    bits.lf |= mask(_mm_cmpeq_epi8(block, lf)) << (16 * i);
    bits.cr |= mask(_mm_cmpeq_epi8(block, cr)) << (16 * i);
    bits.high |= mask(block) << (16 * i);
  }
#else
  for (std::size_t i = 0; i < kBlock; ++i) {
    const auto byte = static_cast<unsigned char>(p[i]);
    bits.lf |= std::uint64_t{byte == '\n'} << i;
    bits.cr |= std::uint64_t{byte == '\r'} << i;
    bits.high |= std::uint64_t{byte >= 0x80} << i;
  }
#endif
  return bits;
}

// The bits below bit `n` (n in 0..64).
std::uint64_t BitsBelow(int n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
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

bool IsBlank(std::string_view line) {
  // Most lines start with something else; only those that start with a space are read on.
  return line.empty() || (line.front() == ' ' && line.find_first_not_of(' ') == line.npos);
}

}  // namespace

inline void LineSplitter::Emit(std::string_view line, bool high_bytes) {
  if (high_bytes && result_.all_utf8 && !IsValidUtf8(line))
    result_.all_utf8 = false;
  if (skip_blank_lines_ && IsBlank(line))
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

  const char* line = p;        // where the line being read starts
  bool line_high = false;      // bytes past ASCII in it so far (not counting partial_)
  std::uint64_t cr_carry = 0;  // the last byte of the previous block was a CR
  // The blocks are read 64 bytes at a time, the last one from a copy padded with zero bytes,
  // which are neither line ends nor past ASCII.
  char padded[kBlock];
  for (const char* block = p; block < end; block += kBlock) {
    const std::size_t left = static_cast<std::size_t>(end - block);
    BlockBits bits;
    if (left >= kBlock) {
      bits = ClassifyBlock(block);
    } else {
      std::memset(padded, 0, kBlock);
      std::memcpy(padded, block, left);
      bits = ClassifyBlock(padded);
    }
    // The LF of a CR LF ends no line of its own.
    const std::uint64_t lf_after_cr = bits.lf & ((bits.cr << 1) | cr_carry);
    cr_carry = bits.cr >> 63;
    std::uint64_t ends = (bits.lf & ~lf_after_cr) | bits.cr;
    std::uint64_t high = bits.high;
    while (ends != 0) {
      const int at = std::countr_zero(ends);
      ends &= ends - 1;
      const char* const line_end = block + at;
      line_high |= (high & BitsBelow(at)) != 0;
      high &= ~BitsBelow(at + 1);
      const std::string_view text(line, static_cast<std::size_t>(line_end - line));
      if (partial_.empty()) {
        Emit(text, line_high);
      } else {
        partial_.append(text);
        Emit(partial_, partial_high_ || line_high);
        partial_.clear();
        partial_high_ = false;
      }
      line_high = false;
      line = line_end + 1;
      if (*line_end == '\r') {
        if (line == end)
          after_cr_ = true;
        else if (*line == '\n')
          ++line;
      }
    }
    line_high |= high != 0;
  }
  if (line < end) {
    partial_.append(line, static_cast<std::size_t>(end - line));
    partial_high_ |= line_high;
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
