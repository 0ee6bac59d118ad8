// The scrambler on any text and key: a scrambled text has one character from U+0001 to
// U+00FF per byte and comes back whole; unscrambling anything at all never fails.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/scrambler.h"
#include "core/text_decoding.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace duplora;
  FuzzedDataProvider in(data, size);
  std::string key = in.ConsumeRandomLengthString(16);
  if (in.ConsumeBool())
    key = std::string(Main::kSnapshotKey);
  const std::string text = in.ConsumeRemainingBytesAsString();

  std::size_t yields = 0;
  const std::string scrambled = Main::ScrambleText(text, key, [&] { ++yields; });
  FUZZ_REQUIRE(yields == text.size());
  FUZZ_REQUIRE(IsValidUtf8(scrambled));
  // A code of 0 only comes from a NUL byte under a key character of 0.
  const bool zero_possible =
      text.find('\0') != std::string::npos && (key.empty() || key.find('\0') != std::string::npos);
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < scrambled.size(); ++characters) {
    char32_t code = 0;
    FUZZ_REQUIRE(NextUtf8CodePoint(scrambled, pos, code));
    FUZZ_REQUIRE(code <= 0xFF && (code >= 1 || zero_possible));
  }
  FUZZ_REQUIRE(characters == text.size());
  if (text.find('\0') == std::string::npos)
    FUZZ_REQUIRE(Main::UnscrambleText(scrambled, key) == text);

  // Whatever the settings store holds.
  Main::UnscrambleText(text, key);
  return 0;
}
