#include "fs/text_list_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "core/errors.h"
#include "core/messages.h"
#include "core/text_decoding.h"
#include "fs/file_descriptor.h"
#include "support/temp_dir.h"

namespace duplora::RFTSFSO {
namespace {

using duplora::testing::TempDir;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

// The text in UTF-16 or UTF-32 code units of the byte order asked for, ASCII and Latin-1 only.
std::string Wide(const std::string& latin1, int width, bool big_endian) {
  std::string out;
  for (const char c : latin1) {
    const auto unit = static_cast<unsigned char>(c);
    std::string bytes(width, '\0');
    bytes[big_endian ? width - 1 : 0] = static_cast<char>(unit);
    out += bytes;
  }
  return out;
}

TEST(DetectTextFileEncoding, TriesTheMarksInOrderWhenTheFileIsLongEnough) {
  struct Case {
    std::string label, bytes;
    bool wide, utf8;
  };
  const std::vector<Case> cases = {
      {"UTF-32 LE", "\xFF\xFE\x00\x00x\x00\x00\x00"s, true, false},
      {"UTF-32 LE mark only", "\xFF\xFE\x00\x00"s, true, false},
      {"UTF-32 BE", "\x00\x00\xFE\xFF"s, true, false},
      {"UTF-8", "\xEF\xBB\xBFx"s, false, true},
      {"UTF-8 mark only", "\xEF\xBB\xBF"s, false, true},
      {"UTF-16 LE", "\xFF\xFEx\x00"s, true, false},
      {"UTF-16 LE, two bytes", "\xFF\xFE"s, true, false},
      {"UTF-16 LE, three bytes", "\xFF\xFE\x00"s, true, false},
      {"UTF-16 BE", "\xFE\xFF\x00x"s, true, false},
      {"no mark", "abcd"s, false, false},
      {"UTF-8 mark cut short", "\xEF\xBB"s, false, false},
      {"one byte", "\xFF"s, false, false},
      {"empty", ""s, false, false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto path = dir.Write("list.txt", c.bytes);
    EXPECT_EQ(DetectTextFileEncoding(path), c.wide);
    EXPECT_EQ(IsUtf8File(), c.utf8);
    ReadTextFileLines(path);
    EXPECT_EQ(IsUnicodeFile(), c.wide);
    EXPECT_EQ(IsUtf8File(), c.utf8);
  }
}

TEST(ReadTextFileLines, DecodesEveryEncodingToTheSameLines) {
  // "/a" and "/b/é" in each encoding; é is U+00E9.
  const std::string text = "/a\r\n/b/\xE9";
  const Lines expected = {"/a", "/b/\xC3\xA9"};
  struct Case {
    std::string label, bytes;
  };
  const std::vector<Case> cases = {
      {"UTF-8 with mark", "\xEF\xBB\xBF/a\r\n/b/\xC3\xA9"},
      {"UTF-8 without mark", "/a\r\n/b/\xC3\xA9"},
      {"Windows-1252", text},
      {"UTF-16 LE", "\xFF\xFE"s + Wide(text, 2, false)},
      {"UTF-16 BE", "\xFE\xFF"s + Wide(text, 2, true)},
      {"UTF-32 LE", "\xFF\xFE\x00\x00"s + Wide(text, 4, false)},
      {"UTF-32 BE", "\x00\x00\xFE\xFF"s + Wide(text, 4, true)},
  };
  TempDir dir;
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ReadTextFileLines(dir.Write("list.txt", c.bytes)), expected);
    // A pipe gives its bytes once: the look at the mark must not take them away.
    std::thread writer([&] {
      const FileDescriptor fd(::open(pipe.c_str(), O_WRONLY | O_CLOEXEC));
      EXPECT_EQ(::write(fd.get(), c.bytes.data(), c.bytes.size()),
                static_cast<ssize_t>(c.bytes.size()));
    });
    EXPECT_EQ(ReadTextFileLines(pipe), expected);
    writer.join();
  }
}

TEST(ReadTextFileLines, EveryLineEndEndsALineInEveryReader) {
  struct Case {
    std::string text;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"a\r\nb", {"a", "b"}},     {"a\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},       {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}}, {"a\r\rb", {"a", "", "b"}},
      {"\nb", {"", "b"}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitTextIntoLines(c.text), c.lines);
    EXPECT_EQ(ReadTextFileLines(dir.Write("8bit.txt", c.text)), c.lines);
    EXPECT_EQ(ReadTextFileLines(dir.Write("utf8.txt", "\xEF\xBB\xBF" + c.text)), c.lines);
    EXPECT_EQ(ReadTextFileLines(dir.Write("utf16.txt", "\xFF\xFE"s + Wide(c.text, 2, false))),
              c.lines);
  }
}

TEST(ReadTextFileLines, EmptyFilesAndTheLastLineEnd) {
  TempDir dir;
  // The whole-text split keeps an empty last line after a final line end and gives no line
  // for no text; the line reader gives one empty line for an empty file and none after the
  // final line end.
  EXPECT_EQ(SplitTextIntoLines(""), Lines{});
  EXPECT_EQ(SplitTextIntoLines("a\r\n"), (Lines{"a", ""}));
  EXPECT_EQ(ReadTextFileLines(dir.Write("mark.txt", "\xEF\xBB\xBF")), Lines{});
  EXPECT_EQ(ReadTextFileLines(dir.Write("crlf.txt",
                                        "\xEF\xBB\xBF"
                                        "a\r\n")),
            (Lines{"a", ""}));
  EXPECT_EQ(ReadTextFileLines(dir.Write("empty.txt", "")), Lines{""});
  EXPECT_EQ(ReadTextFileLines(dir.Write("wide-mark.txt", "\xFF\xFE")), Lines{""});
  EXPECT_EQ(ReadTextFileLines(dir.Write("end.txt", "a\r\n")), Lines{"a"});
  EXPECT_EQ(ReadTextFileLines(dir.Write("one.txt", "x")), Lines{"x"});
}

TEST(ReadTextFileLines, BigFilesReadInPiecesKeepTheirLines) {
  // Big files are read in pieces of 256 KiB: a CR LF and a character cut between two pieces
  // still end one line and stay one character.
  const std::size_t piece = 256 * 1024;
  const std::string long_line(piece - 1, 'a');
  TempDir dir;
  EXPECT_EQ(ReadTextFileLines(dir.Write("crlf.txt", long_line + "\r\nb\r\n")),
            (Lines{long_line, "b"}));
  const std::string marked_line(piece - 4, 'a');
  EXPECT_EQ(ReadTextFileLines(dir.Write("mark.txt", "\xEF\xBB\xBF" + marked_line + "\r\nb")),
            (Lines{marked_line, "b"}));
  const std::string before_e_acute(piece - 1, 'c');
  EXPECT_EQ(ReadTextFileLines(dir.Write("utf8.txt", before_e_acute + "\xC3\xA9\n")),
            Lines{before_e_acute + "\xC3\xA9"});
}

TEST(ReadTextFileLines, BytesThatAreNotUtf8ReadAsWindows1252) {
  TempDir dir;
  const auto path = dir.Write("ansi.txt", "\x80\x81\x8D\x9F\xA0\xE9\xFF");
  EXPECT_EQ(ReadTextFileLines(path),
            Lines{"\xE2\x82\xAC\xC2\x81\xC2\x8D\xC5\xB8\xC2\xA0\xC3\xA9\xC3\xBF"});
}

// Without a mark each line is decided on its own: a list made by `find` holds names that
// are not UTF-8 beside UTF-8 names and lines written in Windows-1252.
TEST(ReadTextFileLines, EachLineWithoutAMarkIsDecidedOnItsOwn) {
  TempDir dir;
  const std::string utf8_file = dir.Write("caf\xC3\xA9.txt", "UTF-8 name");
  const std::string latin1_file = dir.Write("caf\xE9.txt", "Latin-1 name");
  const std::string latin1_folder = dir.MakeDir("dst\xE9");
  dir.Write("d\xC3\xA9j\xC3\xA0.txt", "UTF-8 name");
  struct Case {
    std::string label, line, read;
  };
  const std::vector<Case> cases = {
      {"UTF-8 naming a file", utf8_file, utf8_file},
      {"UTF-8 naming nothing", "/nowhere/\xC3\xA9", "/nowhere/\xC3\xA9"},
      {"Latin-1 naming a file", latin1_file, latin1_file},
      {"Latin-1 naming a folder", latin1_folder, latin1_folder},
      {"Latin-1 naming a folder with a separator", latin1_folder + "/", latin1_folder + "/"},
      {"Latin-1 naming nothing", dir / "ghost\xE9.txt", dir / "ghost\xC3\xA9.txt"},
      {"Windows-1252 for a UTF-8 name", dir / "d\xE9j\xE0.txt", dir / "d\xC3\xA9j\xC3\xA0.txt"},
      {"Windows-1252 naming nothing", "\x80 \x9F", "\xE2\x82\xAC \xC5\xB8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ReadTextFileLines(dir.Write("one.txt", c.line)), Lines{c.read});
  }
  // All in one list, in either order, read from a file, from a pipe and from bytes.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "in order");
    std::vector<Case> order = cases;
    if (reversed)
      std::reverse(order.begin(), order.end());
    std::string list;
    Lines expected;
    for (const auto& c : order) {
      list += c.line + (reversed ? "\n" : "\r\n");
      expected.push_back(c.read);
    }
    EXPECT_EQ(ReadTextFileLines(dir.Write("list.txt", list)), expected);
    EXPECT_FALSE(IsUtf8File());
    EXPECT_EQ(TextLines(list), expected);
    const std::string pipe = dir / ("pipe" + std::to_string(reversed));
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] {
      const FileDescriptor fd(::open(pipe.c_str(), O_WRONLY | O_CLOEXEC));
      EXPECT_EQ(::write(fd.get(), list.data(), list.size()), static_cast<ssize_t>(list.size()));
    });
    EXPECT_EQ(ReadTextFileLines(pipe), expected);
    writer.join();
  }
  // A UTF-8 mark keeps every line's bytes as before.
  const std::string marked = "\xEF\xBB\xBF" + dir / "ghost\xE9.txt";
  EXPECT_EQ(ReadTextFileLines(dir.Write("marked.txt", marked)), Lines{dir / "ghost\xE9.txt"});
}

TEST(ReadTextFileLines, MalformedWideTextBecomesReplacementCharacters) {
  TempDir dir;
  // A lone high surrogate, a pair for U+1F600, and an odd final byte.
  const std::string bytes = "\xFF\xFE\x00\xD8x\x00\x3D\xD8\x00\xDE!"s;
  EXPECT_EQ(ReadTextFileLines(dir.Write("u16.txt", bytes)),
            Lines{"\xEF\xBF\xBDx\xF0\x9F\x98\x80\xEF\xBF\xBD"});
  const std::string big = "\x00\x00\xFE\xFF\x00\x11\x00\x00\x00\x01\xF6\x00"s;
  EXPECT_EQ(ReadTextFileLines(dir.Write("u32.txt", big)), Lines{"\xEF\xBF\xBD\xF0\x9F\x98\x80"});
}

// A sparse file one byte past the limit is refused by its size; /dev/zero, which never
// ends, is read to one byte past the limit and no further.
TEST(ReadTextFileLines, AListLargerThanOneGibibyteIsRefused) {
  TempDir dir;
  const std::string huge = dir / "huge.txt";
  {
    const FileDescriptor fd(::open(huge.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_EQ(::ftruncate(fd.get(), static_cast<off_t>(kMaxListFileSize + 1)), 0);
  }
  for (const std::string& path : {huge, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    try {
      ReadTextFileLines(path);
      FAIL() << "no failure";
    } catch (const AppError& e) {
      EXPECT_EQ(e.description(), std::string(Text::kListTooLarge));
    }
  }
}

TEST(ReadTextFileLines, MissingFileThrows) {
  TempDir dir;
  try {
    ReadTextFileLines(dir / "missing.txt");
    FAIL() << "no failure";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), ErrorNumber::kPathNotFound);
  }
}

TEST(IsValidUtf8, AcceptsOnlyWellFormedText) {
  EXPECT_TRUE(IsValidUtf8("plain ascii that is longer than eight bytes"));
  EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));   // U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xE0\x80\x80"));      // overlong
  EXPECT_FALSE(IsValidUtf8("abcdefgh\xC3"));      // cut short after a plain block
}

}  // namespace
}  // namespace duplora::RFTSFSO
