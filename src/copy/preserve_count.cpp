#include "copy/preserve_count.h"

#include <charconv>
#include <cstddef>
#include <limits>

namespace duplora::Copy {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The longest prefix of text (already free of ignored characters) that forms a number:
// [sign] digits [. digits] [e [sign] digits], with at least one mantissa digit. Answers
// its length, 0 when there is none.
std::size_t NumberPrefixLength(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-'))
    ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i]))
    ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i]))
      ++i, ++digits;
  }
  if (digits == 0)
    return 0;
  // An exponent counts only when at least one digit follows its letter and sign.
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-'))
      ++j;
    if (j < n && IsDigit(text[j])) {
      while (j < n && IsDigit(text[j]))
        ++j;
      i = j;
    }
  }
  return i;
}

// The value of a number whose magnitude std::from_chars found out of range: infinity
// when it is too large, 0 when it is too small. The decimal exponent of the leading
// significant digit decides.
double OutOfRangeValue(const std::string& number) {
  std::size_t i = 0;
  const bool negative = number[i] == '-';
  if (number[i] == '+' || number[i] == '-')
    ++i;
  long long magnitude = 0;  // decimal exponent of the first significant digit
  bool found = false;
  long long integer_digits = 0;
  long long leading_fraction_zeros = 0;
  while (i < number.size() && IsDigit(number[i])) {
    if (found || number[i] != '0') {
      found = true;
      ++integer_digits;
    }
    ++i;
  }
  if (i < number.size() && number[i] == '.') {
    ++i;
    while (!found && i < number.size() && number[i] == '0')
      ++leading_fraction_zeros, ++i;
    while (i < number.size() && IsDigit(number[i]))
      found = true, ++i;
  }
  magnitude = integer_digits > 0 ? integer_digits - 1 : -(leading_fraction_zeros + 1);
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    const bool negative_exponent = number[i] == '-';
    if (number[i] == '+' || number[i] == '-')
      ++i;
    long long exponent = 0;
    constexpr long long kCap = 1'000'000'000;  // far beyond any double's range
    while (i < number.size() && IsDigit(number[i])) {
      if (exponent < kCap)
        exponent = exponent * 10 + (number[i] - '0');
      ++i;
    }
    magnitude += negative_exponent ? -exponent : exponent;
  }
  if (!found || magnitude < 0)
    return negative ? -0.0 : 0.0;
  const double inf = std::numeric_limits<double>::infinity();
  return negative ? -inf : inf;
}

double ParseNumber(const std::string& number) {
  // from_chars does not take a leading '+'.
  const char* first = number.data() + (number[0] == '+' ? 1 : 0);
  const char* last = number.data() + number.size();
  double value = 0;
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range)
    return OutOfRangeValue(number);
  return value;
}

}  // namespace

double LeadingNumber(const std::string& text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n')
      compact += c;
  }
  const std::size_t length = NumberPrefixLength(compact);
  if (length == 0)
    return 0;
  return ParseNumber(compact.substr(0, length));
}

bool IsNumericText(const std::string& text) {
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && is_blank(text[first]))
    ++first;
  while (last > first && is_blank(text[last - 1]))
    --last;
  const std::string core = text.substr(first, last - first);
  return !core.empty() && NumberPrefixLength(core) == core.size();
}

}  // namespace duplora::Copy
