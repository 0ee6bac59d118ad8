#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace duplora {

struct SplitLinesResult {
  std::vector<std::string> lines;
  bool all_utf8 = true;  // every line is well-formed UTF-8
};

// Splits a text at CR LF, at a lone LF and at a lone CR, line ends not included; the text
// may come in pieces of any size (a CR LF may be cut between two). With `final_empty_line`
// a text that ends with a line end gives a last empty line; an empty text gives no lines.
// With `skip_blank_lines` lines made only of spaces (code 32) are left out, that last empty
// line included. The lines are checked for UTF-8 on the way, so that a caller can tell
// whether the whole text is UTF-8 without a second pass (line ends never fall inside a
// character).
class LineSplitter {
 public:
  // `size_hint` is the expected length of the whole text, used to size the line array.
  LineSplitter(bool final_empty_line, bool skip_blank_lines, std::size_t size_hint = 0)
      : final_empty_line_(final_empty_line),
        skip_blank_lines_(skip_blank_lines),
        size_hint_(size_hint) {}

  void Feed(std::string_view piece);
  SplitLinesResult Finish();

 private:
  void Emit(std::string_view line, bool high_bytes);

  bool final_empty_line_;
  bool skip_blank_lines_;
  std::size_t size_hint_;
  bool fed_ = false;           // any text at all
  bool after_cr_ = false;      // the last piece ended with a CR
  bool partial_high_ = false;  // bytes past ASCII in partial_
  std::string partial_;        // the start of a line cut at the end of a piece
  SplitLinesResult result_;
};

// The whole text at once.
SplitLinesResult SplitAtLineEnds(std::string_view text, bool final_empty_line,
                                 bool skip_blank_lines = false);

}  // namespace duplora
