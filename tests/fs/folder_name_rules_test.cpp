/*
 * Checks that RefusedFolderName gives the reason a folder name is left out, and that it refuses
 * the same names as a test by length, HasInvalidChars and question marks.
 */
#include "fs/folder_name_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fs/file_probes.h"
#include "fs/path_style.h"

namespace duplora::AddFolder {
namespace {

TEST(RefusedFolderName, NamesTheRuleAndRefusesWhatTheWalkRefuses) {
  struct Case {
    std::string name;
    std::optional<LeftOut> refused;
  };
  const std::vector<Case> cases = {
      {"plain", std::nullopt},
      {"caf\xc3\xa9", std::nullopt},
      {"\xe6\x96\x87\xe5\xad\x97", std::nullopt},
      {".hidden", std::nullopt},
      {"", std::nullopt},
      {std::string(kMaxPath - 1, 'n'), std::nullopt},
      {"tab\there", LeftOut::kControlCharacter},
      {"line\nbreak", LeftOut::kControlCharacter},
      {"del\x7f", LeftOut::kControlCharacter},
      {"c1\xc2\x85", LeftOut::kControlCharacter},  // U+0085
      {"what?", LeftOut::kQuestionMark},
      {"raw\xff", LeftOut::kNotUtf8},
      {"lat\xe9n", LeftOut::kNotUtf8},
      {"overlong\xc0\xaf", LeftOut::kNotUtf8},
      // Several rules at once: bytes that are not UTF-8 first, then control characters.
      {"?\x01\xff", LeftOut::kNotUtf8},
      {"?\x01", LeftOut::kControlCharacter},
      {"\x01?", LeftOut::kControlCharacter},
      {std::string(kMaxPath, 'n'), LeftOut::kNameTooLong},
      {std::string(kMaxPath, '?'), LeftOut::kNameTooLong},
  };
  // The reasons are checked in a fixed order, not in the order they appear in the name. Length
  // comes first, even for a name made only of question marks. Then come bytes that are not UTF-8,
  // then control characters, then "?".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 40));
    // A name of kMaxPath - 1 bytes passes, and one of kMaxPath bytes is too long.
    EXPECT_EQ(RefusedFolderName(c.name), c.refused);
    // The walk refused exactly these names before it gave reasons.
    const bool refused_before = c.name.size() >= kMaxPath || HasInvalidChars(c.name) ||
                                c.name.find('?') != std::string::npos;
    EXPECT_EQ(RefusedFolderName(c.name).has_value(), refused_before);
  }
}

}  // namespace
}  // namespace duplora::AddFolder
