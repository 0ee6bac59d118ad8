/*
 * Checks how an open dialog's answer is taken apart and put back together. SplitOpenDialogAnswer
 * uses a single path unchanged; otherwise the part before the first NUL is a folder, and each
 * later part is a name joined below it with the style's separator. JoinOpenDialogAnswer does the
 * reverse: it writes one path alone, or the deepest folder shared by all the chosen paths followed
 * by each remainder, so splitting gives back the choice.
 */
#include "jobs/open_dialog_answer.h"

#include <gtest/gtest.h>

namespace duplora {
namespace {

using namespace std::string_literals;
using Paths = std::vector<std::string>;

TEST(SplitOpenDialogAnswer, GivesTheChosenPathsInBothStyles) {
  struct Case {
    const char* name;
    PathStyle style;
    std::string answer;
    Paths expected;
  };
  // A folder that already ends with its separator, such as "C:\\" or "/", gets no second one. The
  // same name given twice yields two equal paths. The leading "\\\\" of a network folder is kept
  // as it is.
  const std::vector<Case> cases = {
      {"cancelled", PathStyle::Windows, "", {}},
      {"one file", PathStyle::Windows, "C:\\data\\a.txt", {"C:\\data\\a.txt"}},
      {"three files at a drive root",
       PathStyle::Windows,
       "C:\\\0a.txt\0b.txt\0c.txt"s,
       {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}},
      {"two files in a folder",
       PathStyle::Windows,
       "C:\\data\0b.txt\0a.txt"s,
       {"C:\\data\\b.txt", "C:\\data\\a.txt"}},
      {"the same name twice", PathStyle::Windows, "C:\\d\0a\0a"s, {"C:\\d\\a", "C:\\d\\a"}},
      {"network folder keeps its two leading backslashes",
       PathStyle::Windows,
       "\\\\server\\share\0a.txt"s,
       {"\\\\server\\share\\a.txt"}},
      {"one file", PathStyle::Posix, "/home/u/a.txt", {"/home/u/a.txt"}},
      {"three files in the root",
       PathStyle::Posix,
       "/\0a.txt\0b.txt\0c.txt"s,
       {"/a.txt", "/b.txt", "/c.txt"}},
      {"two files in a folder",
       PathStyle::Posix,
       "/home/u\0x y.txt\0z"s,
       {"/home/u/x y.txt", "/home/u/z"}},
      {"a single path is used unchanged", PathStyle::Posix, "/home//u/a.txt", {"/home//u/a.txt"}},
  };
  for (const Case& c : cases) {
    // Case names repeat across styles, so the style is added to tell the traces apart.
    SCOPED_TRACE(std::string(c.name) + (c.style == PathStyle::Windows ? " (Windows)" : " (Posix)"));
    EXPECT_EQ(SplitOpenDialogAnswer(c.answer, c.style), c.expected);
  }
}

// A choice handed on in the dialog's form reads back as the very files chosen.
TEST(OpenDialogAnswer, EveryChoiceReadsBackAsTheChosenFiles) {
  // The shared folder ends only at a separator. "/home/annex" and "/home/ann" share the characters
  // "/home/ann", but their shared folder is "/home". With no deeper shared folder, the root "/" is
  // used.
  const struct {
    Paths chosen;
    std::string answer;
  } cases[] = {
      {{}, ""},
      {{"/home/ann/a.txt"}, "/home/ann/a.txt"},
      {{"/home/ann/a.txt", "/home/ann/b c.txt"}, "/home/ann\0a.txt\0b c.txt"s},
      {{"/a.txt", "/b.txt"}, "/\0a.txt\0b.txt"s},
      // Files of several folders, as a dialog's recent files offer them.
      {{"/home/ann/x/a.txt", "/home/ann/y/a.txt"}, "/home/ann\0x/a.txt\0y/a.txt"s},
      {{"/home/ann/a.txt", "/srv/a.txt"}, "/\0home/ann/a.txt\0srv/a.txt"s},
      {{"/home/annex/a.txt", "/home/ann/b.txt"}, "/home\0annex/a.txt\0ann/b.txt"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.empty() ? "nothing" : c.chosen.back());
    EXPECT_EQ(JoinOpenDialogAnswer(c.chosen), c.answer);
    // Splitting the joined answer must give the chosen paths in the same order, including the
    // empty choice.
    EXPECT_EQ(SplitOpenDialogAnswer(c.answer, PathStyle::Posix), c.chosen);
  }
}

}  // namespace
}  // namespace duplora
