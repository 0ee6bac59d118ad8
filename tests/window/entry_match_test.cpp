// Whether a filter text is in a list entry, letter case aside as the desktop lower-cases.
#include "window/entry_match.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace duplora {
namespace {

// The plain reading of the rule: both lower-cased, then searched.
bool Reference(const std::string& text, const std::string& entry) {
  return LowerCaseText(entry).find(LowerCaseText(text)) != std::string::npos;
}

TEST(EntryMatch, AgreesWithLowerCasingBothOnShortAndLongEntries) {
  // Letters of both cases, bytes that differ from a letter or from each other only in bit
  // 0x20 (@ and `, [ and {, ^ and ~), and characters past ASCII whose small letter is ASCII
  // (the Kelvin sign is k, capital I with a dot above is i and a combining dot).
  const std::vector<std::string> pieces = {
      "a", "A", "t", "T", "m", "M", "p", "P", "@",      "`",      "[",    "{",       "^",
      "~", "/", " ", "0", "1", ".", "é", "É", "\u212A", "\u0130", "\xE9", "\xC3\xA9"};
  std::mt19937 random(20240611);
  for (int round = 0; round < 20000; ++round) {
    std::string text, entry;
    for (auto count = 1 + random() % 4; count > 0; --count)
      text += pieces[random() % pieces.size()];
    // Mostly ASCII entries of every length around the blocks of 16 places searched at once.
    const bool ascii_only = random() % 4 != 0;
    for (auto count = random() % 60; count > 0; --count) {
      const auto& piece = pieces[random() % (ascii_only ? 19 : pieces.size())];
      entry += piece;
    }
    // Put the text itself in some of them, in another letter case.
    if (random() % 3 == 0) {
      std::string shouted = text;
      for (char& c : shouted) {
        if (c >= 'a' && c <= 'z' && random() % 2 == 0)
          c = static_cast<char>(c - 'a' + 'A');
      }
      entry.insert(random() % (entry.size() + 1), shouted);
    }
    SCOPED_TRACE(::testing::PrintToString(text) + " in " + ::testing::PrintToString(entry));
    ASSERT_EQ(EntryMatch(text).FoundIn(entry), Reference(text, entry));
  }
}

TEST(EntryMatch, LetterCaseAsideOnlyForLetters) {
  struct Case {
    const char* text;
    const char* entry;
    bool found;
  };
  const Case cases[] = {
      {"TMP", "/home/user/projects/archive 12/Tmp/photos/img_1.jpg", true},
      {"tmp", "/home/user/projects/archive 12/photos/img_1.jpg", false},
      {"@", "/a/`b", false},
      {"[x]", "/a/{X}", false},
      {"k", "/a/\u212A", true},
      {"\u212A", "/a/k", true},
      {"i", "/\u0130stanbul", true},
      {"é", "/a/b", false},
      {"É", "/photos/été", true},
      {"/A/", "/a/", true},
      {"ab", "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + c.entry);
    EXPECT_EQ(EntryMatch(c.text).FoundIn(c.entry), c.found);
  }
}

}  // namespace
}  // namespace duplora
