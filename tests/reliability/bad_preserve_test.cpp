// Levels-box texts at the edges of number reading: huge, tiny, signed zero, hexadecimal,
// blanks, a thousand digits. Each plans sensibly and none crashes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "copy/copy_plan.h"
#include "copy/preserve_count.h"

namespace duplora::Copy {
namespace {

TEST(BadPreserveTexts, PlanAndNumericTest) {
  const std::string all = "/d/temp/c/test/text/testing/1.txt";
  const std::string none = "/d/temp/1.txt";
  struct Case {
    std::string text;
    std::string planned;
    bool numeric;
  };
  const std::vector<Case> cases = {
      {"1e309", all, true},                               // past the largest double: infinity
      {"-1e309", all, true},                              // negative infinity keeps every level
      {"1e-400", none, true},                             // below the smallest double: zero
      {"-0", none, true},                                 // negative zero equals zero
      {"0x10", none, false},                              // reading stops at the x
      {" 2 ", "/d/temp/text/testing/1.txt", true},        // blanks around
      {"\t\n 1 \n", "/d/temp/testing/1.txt", false},      // ignored inside the reading only
      {"1" + std::string(999, '0'), all, true},           // a thousand digits
      {std::string(10000, '9'), all, true},               // ten thousand
      {"0." + std::string(1000, '0') + "1", none, true},  // too small for a double: zero
      {"3" + std::string(5000, ' ') + "x", "/d/temp/test/text/testing/1.txt", false},
      {"nan", none, false},
      {"inf", none, false},
      {"1e", "/d/temp/testing/1.txt", false},
      {"+", none, false},
      {std::string("\xff\xfe", 2), none, false},
  };
  const std::vector<std::string> sources = {"/c/test/text/testing/1.txt"};
  const std::vector<std::string> destinations = {"/d/temp"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const auto items = SummaryItems({sources, destinations, c.text, false, PathStyle::Posix});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], sources[0] + kWillBeCopiedTo + c.planned);
    EXPECT_EQ(IsNumericText(c.text), c.numeric);
  }
}

}  // namespace
}  // namespace duplora::Copy
