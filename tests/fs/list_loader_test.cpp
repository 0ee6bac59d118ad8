#include "fs/list_loader.h"

#include <gtest/gtest.h>

#include "core/app_title.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace duplora::RFTSFSO {
namespace {

using duplora::testing::ScriptedUi;
using duplora::testing::TempDir;
using Entries = std::vector<std::string>;

// ASCII text as UTF-16 little-endian with its mark.
std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (const char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(LoadListFromTextFile, AppendsEveryLineThatIsNotOnlySpaces) {
  struct Case {
    std::string label, content;
    Entries appended;
  };
  const std::vector<Case> cases = {
      {"empty file", "", {}},
      {"line of blanks skipped", "a\r\n   \r\nb\r\n", {"a", "b"}},
      {"blanks around a path kept", "  /x/y.txt \r\n", {"  /x/y.txt "}},
      {"a tab is text", "\t\r\n", {"\t"}},
      {"same path twice", "/p\n/p\n", {"/p", "/p"}},
      {"mark only", "\xEF\xBB\xBF", {}},
      {"Linux line ends with a mark", "\xEF\xBB\xBF/a\n/b\n", {"/a", "/b"}},
      {"UTF-16 blanks and a tab", Utf16Le("a\r\n  \r\n\t\r\n"), {"a", "\t"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ScriptedUi ui;
    Entries list = {"kept"};
    LoadListFromTextFile(ui, list, dir.Write("list.txt", c.content));
    Entries expected = {"kept"};
    expected.insert(expected.end(), c.appended.begin(), c.appended.end());
    EXPECT_EQ(list, expected);
    EXPECT_TRUE(ui.calls.empty());
  }
}

TEST(LoadListFromTextFile, CheckedLoadTakesOnlyExistingPaths) {
  TempDir dir;
  const auto real = dir.Write("real.txt", "x");
  const auto folder = dir.MakeDir("folder");
  ScriptedUi ui;
  Entries list;
  LoadListFromTextFile(ui, list, dir.Write("list.txt", real + "\n" + dir / "nope" + "\n" + folder),
                       false);
  EXPECT_EQ(list, (Entries{real, folder}));
}

TEST(LoadListFromTextFile, MissingFileSaysSoAndChangesNothing) {
  TempDir dir;
  ScriptedUi ui;
  Entries list = {"kept"};
  LoadListFromTextFile(ui, list, dir / "missing.txt");
  EXPECT_EQ(list, Entries{"kept"});
  ASSERT_EQ(ui.calls.size(), 1u);
  EXPECT_EQ(ui.calls[0].kind, "MsgBox");
  EXPECT_EQ(ui.calls[0].text, "File not found");
  EXPECT_EQ(ui.calls[0].title, ApplicationTitle());
  EXPECT_EQ(ui.calls[0].style, 0);
}

}  // namespace
}  // namespace duplora::RFTSFSO
