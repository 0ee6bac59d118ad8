/*
 * Checks that TextToInteger16 reads decimal text into a 16-bit integer, and that it reports other
 * text as AppError 13 and out-of-range values as AppError 6.
 */
#include "core/integer_text.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace duplora {
namespace {

// Blanks and tabs around the number, a sign, a fraction and an exponent are all accepted. Halves
// round to the even neighbour, so 0.5 gives 0, while 1.5 and 2.5 both give 2.
TEST(TextToInteger16, ReadsNumbersWithBlanksSignsAndRounding) {
  struct Row {
    const char* text;
    int expected;
  } rows[] = {
      {"0", 0},           {"1", 1},           {" 1 ", 1},    {"\t1\t", 1}, {"+1", 1},
      {"-1", -1},         {"0.5", 0},         {"1.5", 2},    {"2.5", 2},   {"-2.5", -2},
      {"1e1", 10},        {"1E-400", 0},      {".5", 0},     {"7.", 7},    {"32767", 32767},
      {"-32768", -32768}, {"32767.4", 32767}, {"00012", 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(TextToInteger16(row.text), row.expected);
  }
}

// 32767.5 overflows because rounding it to even gives 32768. Hex notation, inner blanks and a bare
// sign or exponent are type mismatches.
TEST(TextToInteger16, RefusesTextsThatAreNoNumberOrTooLarge) {
  struct Row {
    const char* text;
    int number;
    const char* description;
  } rows[] = {
      {"x", 13, "Type mismatch"},
      {"", 13, "Type mismatch"},
      {"  ", 13, "Type mismatch"},
      {"1x", 13, "Type mismatch"},
      {"1 1", 13, "Type mismatch"},
      {"-", 13, "Type mismatch"},
      {"1e", 13, "Type mismatch"},
      {"0x10", 13, "Type mismatch"},
      {"32768", 6, "Overflow"},
      {"-32769", 6, "Overflow"},
      {"32767.5", 6, "Overflow"},
      {"1e400", 6, "Overflow"},
      {"99999999999999999999", 6, "Overflow"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    try {
      TextToInteger16(row.text);
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number(), row.number);
      EXPECT_STREQ(e.what(), row.description);
    }
  }
}

}  // namespace
}  // namespace duplora
