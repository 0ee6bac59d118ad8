// Text list files that are not what a list should be: binary junk, NUL bytes, a huge line,
// a broken byte-order mark, a million lines. Nothing crashes, every entry is text, and a
// plan made from such entries writes nothing it should not.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/text_decoding.h"
#include "fs/list_loader.h"
#include "support/fault_tools.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace duplora {
namespace {

using testing::ScriptedUi;
using testing::TempDir;

std::vector<std::string> Load(const std::string& path) {
  ScriptedUi ui;
  std::vector<std::string> list;
  RFTSFSO::LoadListFromTextFile(ui, list, path, true);
  EXPECT_TRUE(ui.calls.empty());
  return list;
}

std::string Junk(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (auto& b : bytes)
    b = static_cast<char>(random());
  return bytes;
}

TEST(BadLists, BinaryJunkUnderEveryMarkReadsAsLinesOfText) {
  TempDir tmp;
  struct Case {
    std::string name;
    std::string mark;
    bool utf8_kept;  // a UTF-8 mark keeps the bytes as they are
  };
  const std::vector<Case> cases = {
      {"no mark", "", false},
      {"UTF-8 mark", "\xEF\xBB\xBF", true},
      {"UTF-16 little-endian mark", "\xFF\xFE", false},
      {"UTF-16 big-endian mark", "\xFE\xFF", false},
      {"UTF-32 little-endian mark", std::string("\xFF\xFE\0\0", 4), false},
      {"UTF-32 big-endian mark", std::string("\0\0\xFE\xFF", 4), false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string path =
        tmp.Write("junk" + std::to_string(i), cases[i].mark + Junk(1u << 20, 7 + i));
    const auto entries = Load(path);
    EXPECT_FALSE(entries.empty());
    for (const auto& entry : entries) {
      EXPECT_EQ(entry.find_first_of("\r\n"), std::string::npos);
      if (!cases[i].utf8_kept) {
        ASSERT_TRUE(IsValidUtf8(entry));
      }
    }
  }
}

TEST(BadLists, OddContentKeepsItsShape) {
  TempDir tmp;
  const std::string nul("\0", 1);
  const std::string huge(10u << 20, 'h');
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> entries;
  };
  const std::vector<Case> cases = {
      {"NUL bytes inside lines",
       "a" + nul + "b\r\n" + nul + nul + "\n c" + nul + "\n",
       {"a" + nul + "b", nul + nul, " c" + nul}},
      {"a line of 10 MB", "first\n" + huge + "\r\nlast", {"first", huge, "last"}},
      // A trailing half of a UTF-16 unit becomes the replacement character.
      {"UTF-16 with an odd byte count",
       std::string("\xFF\xFE"
                   "a\0b\0\n\0c",
                   9),
       {"ab", "\xEF\xBF\xBD"}},
      {"a mark and one byte",
       "\xFE\xFF"
       "x",
       {"\xEF\xBF\xBD"}},
      {"only line ends", "\r\n\r\r\n\n\n", {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(Load(tmp.Write("list" + std::to_string(i), cases[i].bytes)), cases[i].entries);
  }
}

TEST(BadLists, AMillionLines) {
  TempDir tmp;
  std::string text;
  text.reserve(30u << 20);
  for (int i = 0; i < 1000000; ++i)
    text += "/data/folder " + std::to_string(i % 997) + "/file-" + std::to_string(i) + ".txt\r\n";
  const std::string path = tmp.Write("million.txt", text);

  const auto start = std::chrono::steady_clock::now();
  const auto entries = Load(path);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("a list of 1,000,000 lines (%zu MB) loaded in %.2f s\n", text.size() >> 20, seconds);
  ASSERT_EQ(entries.size(), 1000000u);
  EXPECT_EQ(entries.front(), "/data/folder 0/file-0.txt");
  EXPECT_EQ(entries.back(), "/data/folder " + std::to_string(999999 % 997) + "/file-999999.txt");
}

// Entries read from junk, planned and run: nothing may be written but below the
// destination folder, and a NUL entry copies nothing.
TEST(BadLists, APlanFromJunkEntriesWritesOnlyBelowItsDestination) {
  TempDir tmp;
  const std::string real = tmp.Write("src/real.txt", "real");
  const std::string nul("\0", 1);
  const std::string list = tmp.Write(
      "list.txt", Junk(4096, 99) + "\n" + real + "\n" + real + nul + "junk\n" + tmp / "src" + nul);
  auto sources = Load(list);
  tmp.MakeDir("d");
  const auto before = testing::Snapshot(tmp.path());

  const auto run = testing::RunItems(testing::PlanItems(sources, {tmp / "d"}, "0"));

  std::size_t copied = 0;
  for (const auto& outcome : run.outcomes)
    copied += outcome.copied ? 1 : 0;
  EXPECT_EQ(copied, 1u);
  auto after = testing::Snapshot(tmp.path());
  EXPECT_EQ(after["d/real.txt"].content, "real");
  after.erase("d/real.txt");
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace duplora
