// The file-open dialog's choice handed on in the common dialog's form, and read back into
// the same full paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/open_dialog_answer.h"
#include "shell/qt_ui.h"

namespace duplora {
namespace {

using Paths = std::vector<std::string>;
using namespace std::string_literals;

TEST(OpenDialogAnswer, EveryChoiceReadsBackAsTheChosenFiles) {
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
    EXPECT_EQ(SplitOpenDialogAnswer(c.answer, PathStyle::Posix), c.chosen);
  }
}

}  // namespace
}  // namespace duplora
