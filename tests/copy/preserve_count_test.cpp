/*
 * Checks two readings of the same text against one table. LeadingNumber takes the number at the
 * front of the text, and IsNumericText says whether the whole text is one number. For example, "1
 * 2" reads as 12 but is not numeric.
 */
#include "copy/preserve_count.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace duplora::Copy {
namespace {

TEST(PreserveCount, LeadingNumberAndWholeTextTest) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string text;
    double leading;
    bool numeric;
  };
  // Numbers past the double range become infinity, and tiny ones become 0; both still count as
  // numeric. A hex prefix, a comma, or a dangling exponent stops the reading early.
  const std::vector<Case> cases = {
      {"", 0, false},
      {"0", 0, true},
      {"2", 2, true},
      {"  2  ", 2, true},
      {"\t3\t", 3, true},
      {"1 2", 12, false},  // blanks inside are skipped by the reading, not by the test
      {"1\n2", 12, false},
      {"+2", 2, true},
      {"-1", -1, true},
      {"- 1", -1, false},
      {"1.5", 1.5, true},
      {".5", 0.5, true},
      {"5.", 5, true},
      {"2abc", 2, false},
      {"abc", 0, false},
      {"-", 0, false},
      {".", 0, false},
      {"+-1", 0, false},
      {"1.5.3", 1.5, false},
      {"1e3", 1000, true},
      {"1e", 1, false},
      {"1e+", 1, false},
      {"2E-1", 0.2, true},
      {"0x10", 0, false},
      {"1,000", 1, false},
      {"1e309", inf, true},
      {"-1e309", -inf, true},
      {"1e-400", 0, true},
      {"1e99999999999999999999", inf, true},
      {"0e99999999999999999999", 0, true},
      {std::string(1000, '9'), inf, true},
      {"0." + std::string(1000, '0') + "1", 0, true},
      {"\r1", 0, false},  // a carriage return is not skipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.text.substr(0, 40) + '"');
    // Exact comparison works here, including infinity, because no case in the table yields NaN.
    EXPECT_EQ(LeadingNumber(c.text), c.leading);
    EXPECT_EQ(IsNumericText(c.text), c.numeric);
  }
}

}  // namespace
}  // namespace duplora::Copy
