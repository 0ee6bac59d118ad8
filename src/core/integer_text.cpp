#include "core/integer_text.h"

#include <charconv>
#include <cmath>

#include "core/errors.h"
#include "core/messages.h"

namespace duplora {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

[[noreturn]] void TypeMismatch() {
  throw AppError(ErrorNumber::kTypeMismatch, Text::kTypeMismatch);
}

// Checks the whole text is one plain decimal number: sign, digits with an optional
// fraction, an optional exponent. Answers the number's text without the blanks.
std::string PlainNumber(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin]))
    ++begin;
  while (end > begin && IsBlank(text[end - 1]))
    --end;
  const std::string number = text.substr(begin, end - begin);
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '+' || number[i] == '-'))
    ++i;
  std::size_t digits = 0;
  while (i < number.size() && IsDigit(number[i]))
    ++i, ++digits;
  if (i < number.size() && number[i] == '.') {
    ++i;
    while (i < number.size() && IsDigit(number[i]))
      ++i, ++digits;
  }
  if (digits == 0)
    TypeMismatch();
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-'))
      ++i;
    std::size_t exponent_digits = 0;
    while (i < number.size() && IsDigit(number[i]))
      ++i, ++exponent_digits;
    if (exponent_digits == 0)
      TypeMismatch();
  }
  if (i != number.size())
    TypeMismatch();
  return number;
}

}  // namespace

std::int16_t TextToInteger16(const std::string& text) {
  std::string number = PlainNumber(text);
  if (number[0] == '+')
    number.erase(0, 1);
  // Read without the locale: a stored "1.5" means the same everywhere.
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too small to tell from zero, or too large for any integer.
    const bool tiny =
        number.find("e-") != std::string::npos || number.find("E-") != std::string::npos;
    if (!tiny)
      throw AppError(ErrorNumber::kOverflow, Text::kOverflow);
    value = 0;
  } else if (error != std::errc() || end != number.data() + number.size()) {
    TypeMismatch();
  }
  const double rounded = std::nearbyint(value);  // the default mode rounds half to even
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
    throw AppError(ErrorNumber::kOverflow, Text::kOverflow);
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace duplora
