// Lists whose entries end with NUL, as `find -print0` writes them.
#include "jobs/nul_list.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "support/temp_dir.h"

namespace duplora::Jobs {
namespace {

using namespace std::string_literals;
using duplora::testing::TempDir;
using Entries = std::vector<std::string>;

TEST(ReadNulSeparatedList, KeepsEveryEntryAsWrittenButBlankOnes) {
  const struct {
    const char* name;
    std::string bytes;
    Entries entries;
  } cases[] = {
      {"empty file", "", {}},
      {"one entry without its NUL", "/a", {"/a"}},
      {"entries with their NULs", "/a\0/b\0"s, {"/a", "/b"}},
      {"line breaks and tabs are part of names", "/a\nb\0/c\r\0\t/d\0"s, {"/a\nb", "/c\r", "\t/d"}},
      {"blank entries are left out", "\0   \0/a\0\0 /b \0"s, {"/a", " /b "}},
      {"bytes that are not UTF-8 stay", "/\xff\xfe\0"s, {"/\xff\xfe"}},
  };
  TempDir tmp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadNulSeparatedList(tmp.Write("list", c.bytes)), c.entries);
  }
}

TEST(ReadNulSeparatedList, AListThatCannotBeReadThrowsWithTheSystemsReason) {
  TempDir tmp;
  const std::string folder = tmp.MakeDir("folder");
  for (const std::string& path : {tmp / "missing", folder}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(ReadNulSeparatedList(path), AppError);
  }
}

}  // namespace
}  // namespace duplora::Jobs
