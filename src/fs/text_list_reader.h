#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fs/list_file.h"

// The reader of text list files: one path per line, in 8-bit text, UTF-16, UTF-32 or UTF-8
// as the byte-order mark at the start says. Lines come back as UTF-8 (UTF-8 input keeps its
// bytes), line ends not included; only a line of 8-bit text that is not UTF-8 but names an
// existing file or folder with its bytes keeps those bytes. Every reader ends a line at
// CR LF, at a lone LF and at a lone CR, so lists saved on any system read the same.
namespace duplora::RFTSFSO {

// What the last file examined started with: a UTF-16 or UTF-32 mark, or the UTF-8 mark.
// Set by ReadTextFileLines and read by the two readers.
bool IsUnicodeFile();
bool IsUtf8File();

// The lines of a text list file, from index 0. Sets IsUnicodeFile and IsUtf8File and reads
// with ReadLinesUtf8 for a UTF-8 mark, ReadLinesWithTextStream otherwise. Throws AppError
// when the file cannot be read. With `skip_blank_lines` (here and in the readers below)
// lines made only of spaces are left out as they are found, which spares a big list a
// second pass over its entries.
// A file that is not a regular file (a pipe) is read once, with TextLines. `kinds` says
// whether anything but a regular file is taken (see ListFile, which also refuses a list
// larger than kMaxListFileSize).
std::vector<std::string> ReadTextFileLines(const std::string& path, bool skip_blank_lines = false,
                                           ListFileKinds kinds = ListFileKinds::kAnyReadable);

// The lines of a whole list file's bytes, decoded as ReadTextFileLines decodes a file (and
// setting IsUnicodeFile and IsUtf8File the same way).
std::vector<std::string> TextLines(std::string_view bytes, bool skip_blank_lines = false);

// True for a file that starts with a UTF-32 or UTF-16 mark; sets IsUtf8File as a side
// result. The marks are tried in this order, each only when the file is long enough: UTF-32
// little-endian FF FE 00 00, UTF-32 big-endian 00 00 FE FF (4 bytes), UTF-8 EF BB BF
// (3 bytes), UTF-16 little-endian FF FE, UTF-16 big-endian FE FF (2 bytes).
bool DetectTextFileEncoding(const std::string& path);

// Reads a file line by line: UTF-16 or UTF-32 in the byte order of its mark when
// IsUnicodeFile is set (UTF-16 little-endian without a mark), otherwise 8-bit text, decided
// line by line: a line that is valid UTF-8 is taken as it is; any other line is taken as its
// bytes when they name an existing file or folder, and read as Windows-1252 otherwise. An
// empty file gives one empty line; a line end at the very end adds no empty line.
std::vector<std::string> ReadLinesWithTextStream(const std::string& path,
                                                 bool skip_blank_lines = false);

// Reads a UTF-8 file whole, without its mark, and splits it with SplitTextIntoLines.
std::vector<std::string> ReadLinesUtf8(const std::string& path, bool skip_blank_lines = false);

// Splits at every line end; a text ending with a line end gives a last empty line, an
// empty text gives no lines.
std::vector<std::string> SplitTextIntoLines(std::string_view text, bool skip_blank_lines = false);

}  // namespace duplora::RFTSFSO
