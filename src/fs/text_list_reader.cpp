#include "fs/text_list_reader.h"

#include <memory>

#include "core/text_decoding.h"
#include "fs/line_split.h"
#include "fs/path_helpers.h"

namespace duplora::RFTSFSO {

namespace {

// Set by every read, as the readers' callers expect.
bool g_is_unicode_file = false;
bool g_is_utf8_file = false;

// Reads a file piece by piece into a buffer that stays in the processor's cache and hands
// each piece to the splitter; the first piece first passes through `first`.
template <class First>
SplitLinesResult SplitFile(ListFile& file, bool final_empty_line, bool skip_blank_lines,
                           First&& first) {
  constexpr std::size_t kPiece = 256 * 1024;
  LineSplitter splitter(final_empty_line, skip_blank_lines, file.Size());
  const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
  bool is_first = true;
  for (;;) {
    const std::size_t got = file.Read(buffer.get(), kPiece);
    std::string_view piece(buffer.get(), got);
    if (is_first) {
      first(piece);
      is_first = false;
    }
    splitter.Feed(piece);
    if (got < kPiece)
      break;
  }
  return splitter.Finish();
}

// A file without text reads as one empty line, which is blank.
std::vector<std::string> EmptyFileLines(bool skip_blank_lines) {
  if (skip_blank_lines)
    return {};
  return {std::string()};
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.size() >= mark.size() && bytes.substr(0, mark.size()) == mark;
}

using namespace std::string_view_literals;
constexpr std::string_view kUtf32LeMark = "\xFF\xFE\x00\x00"sv;
constexpr std::string_view kUtf32BeMark = "\x00\x00\xFE\xFF"sv;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF"sv;
constexpr std::string_view kUtf16LeMark = "\xFF\xFE"sv;
constexpr std::string_view kUtf16BeMark = "\xFE\xFF"sv;

// 8-bit text, decided line by line: a UTF-8 line is taken as it is, and so is a line whose
// bytes name an existing file or folder (a name is bytes, so a list made by `find` names its
// files exactly); any other line is Windows-1252.
std::vector<std::string> EightBitLines(SplitLinesResult split) {
  if (!split.all_utf8) {
    for (auto& line : split.lines) {
      if (!IsValidUtf8(line) && !Main::FileExists(line))
        line = Windows1252ToUtf8(line);
    }
  }
  return std::move(split.lines);
}

// UTF-32 or UTF-16 in the byte order of the mark; UTF-16 little-endian without one.
std::vector<std::string> WideLines(std::string_view all, bool skip_blank_lines) {
  std::string text;
  if (StartsWith(all, kUtf32LeMark)) {
    text = Utf32ToUtf8(all.substr(4), false);
  } else if (StartsWith(all, kUtf32BeMark)) {
    text = Utf32ToUtf8(all.substr(4), true);
  } else if (StartsWith(all, kUtf16BeMark)) {
    text = Utf16ToUtf8(all.substr(2), true);
  } else {
    text = Utf16ToUtf8(StartsWith(all, kUtf16LeMark) ? all.substr(2) : all, false);
  }
  if (text.empty())
    return EmptyFileLines(skip_blank_lines);
  return std::move(SplitAtLineEnds(text, false, skip_blank_lines).lines);
}

// What DetectTextFileEncoding answers for the first 4 bytes of a file.
bool DetectEncoding(std::string_view head) {
  g_is_utf8_file = false;
  if (StartsWith(head, kUtf32LeMark) || StartsWith(head, kUtf32BeMark))
    return true;
  if (StartsWith(head, kUtf8Mark)) {
    g_is_utf8_file = true;
    return false;
  }
  return StartsWith(head, kUtf16LeMark) || StartsWith(head, kUtf16BeMark);
}

// The readers on a file already open, so that one open serves the look at the mark and
// the reading.
std::vector<std::string> LinesWithTextStream(ListFile& file, bool skip_blank_lines) {
  if (!g_is_unicode_file) {
    // Line ends are the same bytes in UTF-8 and in Windows-1252, so the split comes first
    // and tells whether the text was UTF-8 at all.
    bool empty = false;
    SplitLinesResult split = SplitFile(file, false, skip_blank_lines,
                                       [&](std::string_view piece) { empty = piece.empty(); });
    if (empty)
      return EmptyFileLines(skip_blank_lines);
    return EightBitLines(std::move(split));
  }
  return WideLines(file.ReadAll(), skip_blank_lines);
}

std::vector<std::string> LinesUtf8(ListFile& file, bool skip_blank_lines) {
  // The whole text without its mark, split as SplitTextIntoLines splits it.
  return std::move(SplitFile(file, true, skip_blank_lines, [](std::string_view& piece) {
                     if (StartsWith(piece, kUtf8Mark))
                       piece.remove_prefix(kUtf8Mark.size());
                   }).lines);
}

}  // namespace

bool IsUnicodeFile() {
  return g_is_unicode_file;
}
bool IsUtf8File() {
  return g_is_utf8_file;
}

std::vector<std::string> ReadTextFileLines(const std::string& path, bool skip_blank_lines,
                                           ListFileKinds kinds) {
  ListFile file(path, kinds);
  if (file.IsStream()) {
    // A pipe (a list handed over by the shell) can be read only once.
    return TextLines(file.ReadAll(), skip_blank_lines);
  }
  g_is_unicode_file = DetectEncoding(file.Head(4));
  if (g_is_utf8_file)
    return LinesUtf8(file, skip_blank_lines);
  return LinesWithTextStream(file, skip_blank_lines);
}

std::vector<std::string> TextLines(std::string_view bytes, bool skip_blank_lines) {
  g_is_utf8_file = false;
  g_is_unicode_file = StartsWith(bytes, kUtf32LeMark) || StartsWith(bytes, kUtf32BeMark);
  if (!g_is_unicode_file && StartsWith(bytes, kUtf8Mark)) {
    g_is_utf8_file = true;
    return SplitTextIntoLines(bytes.substr(kUtf8Mark.size()), skip_blank_lines);
  }
  g_is_unicode_file =
      g_is_unicode_file || StartsWith(bytes, kUtf16LeMark) || StartsWith(bytes, kUtf16BeMark);
  if (g_is_unicode_file)
    return WideLines(bytes, skip_blank_lines);
  if (bytes.empty())
    return EmptyFileLines(skip_blank_lines);
  return EightBitLines(SplitAtLineEnds(bytes, false, skip_blank_lines));
}

bool DetectTextFileEncoding(const std::string& path) {
  ListFile file(path, ListFileKinds::kAnyReadable);
  std::string head(4, '\0');
  head.resize(file.Read(head.data(), head.size()));
  return DetectEncoding(head);
}

std::vector<std::string> ReadLinesWithTextStream(const std::string& path, bool skip_blank_lines) {
  ListFile file(path, ListFileKinds::kAnyReadable);
  return LinesWithTextStream(file, skip_blank_lines);
}

std::vector<std::string> ReadLinesUtf8(const std::string& path, bool skip_blank_lines) {
  ListFile file(path, ListFileKinds::kAnyReadable);
  return LinesUtf8(file, skip_blank_lines);
}

std::vector<std::string> SplitTextIntoLines(std::string_view text, bool skip_blank_lines) {
  return std::move(SplitAtLineEnds(text, true, skip_blank_lines).lines);
}

}  // namespace duplora::RFTSFSO
