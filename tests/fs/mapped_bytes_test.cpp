// Lists read where they lie mapped, and files cut short under the mapping.
#include "fs/mapped_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "fs/file_descriptor.h"
#include "fs/list_file.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora {
namespace {

using testing::ChildResult;
using testing::RunInChild;
using testing::TempDir;

// The page size is read at run time, so the file spans more than three pages on any system.
std::size_t PageSize() {
  return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Lines of their own number, over several pages.
std::string PagesOfLines() {
  std::string text;
  // Lines are added until the text passes three pages plus 100 bytes, so the mapping covers four
  // pages, the last one partly filled.
  for (int i = 0; text.size() < 3 * PageSize() + 100; ++i)
    text += "/list/entry" + std::to_string(i) + "\n";
  return text;
}

TEST(MappedBytes, AFileCutShortUnderTheMappingReadsAsZerosPastTheCut) {
  TempDir dir;
  const std::string text = PagesOfLines();
  const std::string path = dir.Write("list.txt", text);
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(fd);
  {
    const MappedBytes mapped(fd.get(), text.size());
    ASSERT_TRUE(mapped.Mapped());
    EXPECT_EQ(mapped.Bytes(), text);
    EXPECT_FALSE(mapped.CutShort());

    // The file is cut to 10 bytes while it is still mapped; Bytes() is then expected to give those
    // 10 bytes followed by zeros, and CutShort() to report the cut.
    ASSERT_EQ(::truncate(path.c_str(), 10), 0);
    const std::string after(mapped.Bytes());
    EXPECT_TRUE(mapped.CutShort());
    EXPECT_EQ(after, text.substr(0, 10) + std::string(text.size() - 10, '\0'));
  }
  // The next mapping starts afresh.
  const MappedBytes again(fd.get(), 10);
  ASSERT_TRUE(again.Mapped());
  EXPECT_EQ(again.Bytes(), text.substr(0, 10));
  EXPECT_FALSE(again.CutShort());
}

TEST(MappedBytes, OneMappingIsReadAtATime) {
  TempDir dir;
  const FileDescriptor fd(::open(dir.Write("list.txt", "/a\n").c_str(), O_RDONLY | O_CLOEXEC));
  {
    const MappedBytes first(fd.get(), 3);
    EXPECT_TRUE(first.Mapped());
    // While one MappedBytes is alive, a second one on the same descriptor is not mapped; once the
    // first is gone, mapping works again. A length of zero is never mapped.
    EXPECT_FALSE(MappedBytes(fd.get(), 3).Mapped());
  }
  EXPECT_TRUE(MappedBytes(fd.get(), 3).Mapped());
  EXPECT_FALSE(MappedBytes(fd.get(), 0).Mapped());
}

// Whatever else raises SIGBUS ends the program as it did before the guard was there (or, in
// a sanitizer build, with the sanitizer's report).
TEST(MappedBytes, OtherBusErrorsStillEndTheProgram) {
  TempDir dir;
  const std::string list = dir.Write("list.txt", "/a\n");
  const std::string other = dir.Write("other.bin", std::string(3 * PageSize(), 'o'));
  struct Case {
    const char* name;
    void (*raise_bus_error)(const std::string& other);
  };
  // The two cases raise SIGBUS outside the guarded mapping: once by sending the signal, and once
  // by a fault in an unrelated mapping.
  const Case cases[] = {
      {"a signal sent", [](const std::string&) { ::raise(SIGBUS); }},
      {"a fault in another mapping",
       [](const std::string& other) {
         const FileDescriptor fd(::open(other.c_str(), O_RDONLY | O_CLOEXEC));
         auto* bytes = static_cast<volatile char*>(
             ::mmap(nullptr, 3 * PageSize(), PROT_READ, MAP_PRIVATE, fd.get(), 0));
         // After the file is truncated to zero, reading a page of the MAP_PRIVATE mapping past the
         // new end faults; volatile keeps the read from being dropped.
         if (::truncate(other.c_str(), 0) == 0)
           (void)bytes[2 * PageSize()];
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildResult child = RunInChild(
        [&] {
          const FileDescriptor fd(::open(list.c_str(), O_RDONLY | O_CLOEXEC));
          // The guarded mapping stays alive during the foreign bus error, so the check is that the
          // guard passes errors it does not own through.
          const MappedBytes mapped(fd.get(), 3);
          if (!mapped.Mapped())
            return std::string("not mapped");
          c.raise_bus_error(other);
          return std::string("survived");
        },
        30);
    EXPECT_FALSE(child.timed_out);
    EXPECT_NE(child.output, "survived");
    // The child must die by SIGBUS, or exit with a nonzero status when a sanitizer reports first.
    EXPECT_TRUE(child.signal == SIGBUS || (child.exited && child.status != 0))
        << "signal " << child.signal << ", status " << child.status;
  }
}

TEST(ListFile, MapsARegularFileAsItWasOpenedAndReadsOnWhatItGrewBy) {
  TempDir dir;
  const std::string path = dir.Write("list.txt", "/a\n/b\n");
  ListFile file(path, ListFileKinds::kRegularOnly);
  {
    const FileDescriptor append(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    ASSERT_EQ(::write(append.get(), "/c\n", 3), 3);
  }
  {
    // Map() covers only the 6 bytes present when the file was opened, and ReadAll() then returns
    // just the 3 bytes appended afterwards.
    const MappedBytes mapped = file.Map();
    ASSERT_TRUE(mapped.Mapped());
    EXPECT_EQ(mapped.Bytes(), "/a\n/b\n");
    EXPECT_EQ(file.ReadAll(), "/c\n");
  }
  // After a read, Map() is refused; Rewind() lets ReadAll() start again from the first byte.
  EXPECT_FALSE(file.Map().Mapped());  // read from already
  file.Rewind();
  EXPECT_EQ(file.ReadAll(), "/a\n/b\n/c\n");

  ListFile empty(dir.Write("empty.txt", ""), ListFileKinds::kRegularOnly);
  EXPECT_FALSE(empty.Map().Mapped());
  EXPECT_EQ(empty.ReadAll(), "");
}

}  // namespace
}  // namespace duplora
