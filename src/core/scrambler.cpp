/*
 * Implements the byte scrambler with a cycling key. KeyCodes yields the key's codes in turn,
 * ScrambleText adds them and writes each result as one UTF-8 character, and UnscrambleText decodes
 * the characters and subtracts the codes in the same order.
 */
#include "core/scrambler.h"

#include "core/text_decoding.h"

namespace duplora::Main {

namespace {

// Walks the key's codes from the first, back to the first after the last. An empty key adds
// nothing.
class KeyCodes {
 public:
  explicit KeyCodes(std::string_view key) : key_(key) {}
  int Next() {
    if (key_.empty())
      return 0;
    const int code = static_cast<unsigned char>(key_[position_]);
    position_ = (position_ + 1) % key_.size();
    return code;
  }

 private:
  std::string_view key_;
  std::size_t position_ = 0;
};

}  // namespace

std::string ScrambleText(std::string_view text, std::string_view key,
                         const std::function<void()>& yield) {
  KeyCodes keys(key);
  std::string result;
  result.reserve(text.size() * 2);
  for (const char byte : text) {
    if (yield)
      yield();
    int value = static_cast<unsigned char>(byte) + keys.Next();
    // A byte plus a key code lies in 0..510, and taking 255 off above 255 gives 1..255. For
    // example, 200 + 100 = 300 becomes 45.
    if (value > 255)
      value -= 255;
    AppendUtf8(result, static_cast<char32_t>(value));
  }
  return result;
}

std::string UnscrambleText(std::string_view text, std::string_view key,
                           const std::function<void()>& yield) {
  KeyCodes keys(key);
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (yield)
      yield();
    char32_t code_point = 0;
    int code = '?';
    if (NextUtf8CodePoint(text, pos, code_point) && code_point >= 1 && code_point <= 255)
      code = static_cast<int>(code_point);
    // A '?' still uses up a key code, so later characters stay aligned with the key. Here 45 - 100
    // = -55, plus 255, gives 200 back.
    int value = code - keys.Next();
    if (value < 1)
      value += 255;
    result += static_cast<char>(static_cast<unsigned char>(value));
  }
  return result;
}

}  // namespace duplora::Main
