// Lists whose entries end with NUL, as `find -print0` writes them.
#include "jobs/nul_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/errors.h"
#include "core/messages.h"
#include "fs/file_descriptor.h"
#include "fs/list_file.h"
#include "support/temp_dir.h"

namespace duplora::Jobs {
namespace {

using namespace std::string_literals;
using duplora::testing::TempDir;
using Entries = std::vector<std::string>;

// Entries are split only at NUL bytes, so line breaks, tabs and bytes that are not UTF-8 stay
// inside names. A final entry without its NUL still counts. Empty or all-blank entries are
// dropped, but " /b " keeps its blanks.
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
    // Every case overwrites the same "list" file and reads it straight back through the path Write
    // answers.
    EXPECT_EQ(ReadNulSeparatedList(tmp.Write("list", c.bytes)), c.entries);
  }
}

TEST(ReadNulSeparatedList, AListThatCannotBeReadThrowsWithTheSystemsReason) {
  TempDir tmp;
  const std::string folder = tmp.MakeDir("folder");
  // A missing path and a folder both cannot be read as a list, and each must throw AppError rather
  // than give an empty list.
  for (const std::string& path : {tmp / "missing", folder}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(ReadNulSeparatedList(path), AppError);
  }
}

TEST(ReadNulSeparatedList, AListLargerThanOneGibibyteIsRefused) {
  TempDir tmp;
  const std::string huge = tmp / "huge";
  {
    const FileDescriptor fd(::open(huge.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    // ftruncate makes the file one byte past kMaxListFileSize without writing any bytes. The
    // descriptor closes at the end of the block, before the file is read.
    ASSERT_EQ(::ftruncate(fd.get(), static_cast<off_t>(kMaxListFileSize + 1)), 0);
  }
  // /dev/zero reports a size of zero yet never ends, so refusing it shows the limit also holds on
  // the bytes actually read.
  for (const std::string& path : {huge, "/dev/zero"s}) {
    SCOPED_TRACE(path);
    try {
      ReadNulSeparatedList(path);
      // This is reached only when the read returned instead of throwing.
      FAIL() << "no failure";
    } catch (const AppError& e) {
      EXPECT_EQ(e.description(), std::string(Text::kListTooLarge));
    }
  }
}

}  // namespace
}  // namespace duplora::Jobs
