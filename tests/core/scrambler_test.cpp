#include "core/scrambler.h"

#include <gtest/gtest.h>

#include "core/text_decoding.h"

namespace duplora {
namespace {

using Main::kSnapshotKey;
using Main::ScrambleText;
using Main::UnscrambleText;

// The stored form: one character per code, U+0001 to U+00FF, as UTF-8.
std::string Codes(std::initializer_list<int> codes) {
  std::string out;
  for (int code : codes)
    AppendUtf8(out, static_cast<char32_t>(code));
  return out;
}

TEST(Scrambler, AddsTheKeyAndWrapsBy255) {
  struct Row {
    const char* name;
    std::string plain;
    std::string key;
    std::string scrambled;
  } rows[] = {
      // a+m = 97+109, b+a = 98+97, c+r = 99+114
      {"abc with the snapshot key", "abc", std::string(kSnapshotKey), Codes({206, 195, 213})},
      // the key starts again after its last character
      {"key repeats", "aaa", "ab", Codes({194, 195, 194})},
      // 146+109 = 255 stays; 147+109 = 256 wraps to 1, not 0; 255+109 = 364 wraps to 109
      {"sum of exactly 255 and the wraps", "\x92\x93\xFF", "mmm", Codes({255, 1, 109})},
      // é is C3 A9 in UTF-8: each byte is one code: 195+109 = 304 -> 49, 169+97 = 266 -> 11
      {"a two-byte character is two codes", "é", "ma", Codes({49, 11})},
      {"empty text", "", std::string(kSnapshotKey), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ScrambleText(row.plain, row.key), row.scrambled);
    EXPECT_EQ(UnscrambleText(row.scrambled, row.key), row.plain);
  }
}

TEST(Scrambler, EveryByteFrom1To255ComesBackAtEveryKeyPosition) {
  std::string plain;
  for (int round = 0; round < 3; ++round) {
    for (int code = 1; code <= 255; ++code)
      plain += static_cast<char>(code);
  }
  const std::string scrambled = ScrambleText(plain, kSnapshotKey);
  EXPECT_TRUE(IsValidUtf8(scrambled));
  // Same number of characters as the plain text has bytes, none of them NUL or above U+00FF.
  std::size_t pos = 0, characters = 0;
  char32_t code = 0;
  while (pos < scrambled.size()) {
    ASSERT_TRUE(NextUtf8CodePoint(scrambled, pos, code));
    EXPECT_GE(code, 1u);
    EXPECT_LE(code, 255u);
    ++characters;
  }
  EXPECT_EQ(characters, plain.size());
  EXPECT_EQ(UnscrambleText(scrambled, kSnapshotKey), plain);
}

TEST(Scrambler, YieldsOncePerCharacter) {
  int yields = 0;
  const auto count = [&] { ++yields; };
  const std::string scrambled = ScrambleText("/opt/ü.txt", kSnapshotKey, count);
  EXPECT_EQ(yields, 11);  // bytes of the UTF-8 text
  yields = 0;
  EXPECT_EQ(UnscrambleText(scrambled, kSnapshotKey, count), "/opt/ü.txt");
  EXPECT_EQ(yields, 11);  // stored characters
}

TEST(Scrambler, DamagedStoredTextStillGivesOneByteACharacter) {
  // A character above U+00FF, a NUL and a stray byte each read as "?" (63): 63-109+255,
  // 63-97+255 and 63-114+255.
  const std::string damaged = std::string("\xC4\x80") + std::string(1, '\0') + "\xFF";
  EXPECT_EQ(UnscrambleText(damaged, kSnapshotKey), "\xD1\xDD\xCC");
}

}  // namespace
}  // namespace duplora
