#include "fs/line_split.h"

#include <random>

#include <gtest/gtest.h>

#include "core/text_decoding.h"

namespace duplora {
namespace {

// The plain reading of the line rules, one character at a time.
std::vector<std::string> ReferenceSplit(const std::string& text, bool final_empty_line,
                                        bool skip_blank_lines) {
  std::vector<std::string> lines;
  std::string line;
  const auto emit = [&] {
    if (!skip_blank_lines || line.find_first_not_of(' ') != std::string::npos) {
      lines.push_back(line);
    }
    line.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      emit();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) {
    emit();
  } else if (final_empty_line && !text.empty() && !skip_blank_lines) {
    lines.emplace_back();
  }
  return lines;
}

TEST(SplitAtLineEnds, AgreesWithThePlainRulesOnLongAndShortLines) {
  // Pieces that put line ends and non-ASCII bytes at every offset of the blocks the
  // splitter scans at once.
  const std::vector<std::string> pieces = {"a",
                                           "bcdefgh",
                                           "0123456789abcdefXYZ",
                                           " ",
                                           "   ",
                                           "\r",
                                           "\n",
                                           "\r\n",
                                           "\t",
                                           "\xC3\xA9",
                                           "\xE9",
                                           "\xE2\x82\xAC",
                                           std::string(70, 'x')};
  std::mt19937 random(20210831);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i)
      text += pieces[random() % pieces.size()];
    const bool final_empty_line = random() % 2 == 0;
    const bool skip_blank_lines = random() % 2 == 0;
    SCOPED_TRACE(::testing::PrintToString(text) + (final_empty_line ? " final" : "") +
                 (skip_blank_lines ? " skip" : ""));
    const auto expected = ReferenceSplit(text, final_empty_line, skip_blank_lines);
    const auto whole = SplitAtLineEnds(text, final_empty_line, skip_blank_lines);
    ASSERT_EQ(whole.lines, expected);
    ASSERT_EQ(whole.all_utf8, IsValidUtf8(text));

    // The same text in pieces cut anywhere, inside a CR LF or a character too.
    LineSplitter splitter(final_empty_line, skip_blank_lines);
    for (std::size_t at = 0; at < text.size();) {
      // Short pieces, and pieces longer than a block.
      const std::size_t length = 1 + random() % (random() % 2 ? 20 : 150);
      splitter.Feed(std::string_view(text).substr(at, length));
      at += length;
    }
    const auto pieces = splitter.Finish();
    ASSERT_EQ(pieces.lines, expected);
    ASSERT_EQ(pieces.all_utf8, whole.all_utf8);
  }
}

}  // namespace
}  // namespace duplora
