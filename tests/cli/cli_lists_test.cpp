// The text list files duplora-cli reads with -S and -D: what their lines name, and which
// files it takes lists from.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "cli/cli_runner.h"
#include "core/messages.h"
#include "fs/file_descriptor.h"
#include "fs/list_file.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::testing {
namespace {

using Lines = std::vector<std::string>;

// A list made by `find` where names are bytes: each line is decided on its own, so a UTF-8
// name, a Latin-1 name and a line in Windows-1252 each copy the file they name, into the
// folder they name; a line naming nothing is reported under its Windows-1252 reading.
TEST(CliLists, EachLineWithoutAMarkNamesWhatItsBytesOrItsWindows1252TextName) {
  TempDir tmp;
  const std::string utf8 = tmp.Write("src/caf\xC3\xA9.txt", "UTF-8 name");
  const std::string latin1 = tmp.Write("src/caf\xE9.txt", "Latin-1 name");
  tmp.Write("src/d\xC3\xA9j\xC3\xA0.txt", "named in Windows-1252");
  tmp.Write("dst\xE9/old.txt", "kept");
  const std::string sources =
      tmp.Write("sources.txt", utf8 + "\n" + latin1 + "\r\n" + tmp / "src/d\xE9j\xE0.txt\n");
  const std::string destinations = tmp.Write("destinations.txt", tmp / "dst\xE9\n");
  auto expected = Snapshot(tmp.path());

  const CliResult copy = RunCli({"-S", sources, "-D", destinations});
  EXPECT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(copy.err, "");
  for (const std::string name : {"caf\xC3\xA9.txt", "caf\xE9.txt", "d\xC3\xA9j\xC3\xA0.txt"})
    expected["dst\xE9/" + name] = expected.at("src/" + name);
  EXPECT_EQ(Snapshot(tmp.path()), expected);

  // Read through a pipe the same; a line naming nothing is reported with its text.
  const std::string ghost = tmp / "src/ghost\xE9.txt";
  const CliResult piped =
      RunCli(CliCall{{"-S", "/dev/stdin", "-D", destinations}, {}, latin1 + "\n" + ghost + "\n"});
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.err,
            "duplora-cli: " + tmp / "src/ghost\xC3\xA9.txt: " + Text::kSourceNotFound + "\n");
  EXPECT_EQ(Snapshot(tmp.path()), expected);
}

// A list that never ends, or one larger than 1 GiB, is refused with a usage error, and
// nothing is copied.
TEST(CliLists, ListsLargerThanOneGibibyteAreRefused) {
  TempDir tmp;
  const std::string source = tmp.Write("src/a.txt", "a");
  const std::string huge = tmp / "huge.txt";
  {
    const FileDescriptor fd(::open(huge.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_EQ(::ftruncate(fd.get(), static_cast<off_t>(kMaxListFileSize + 1)), 0);
  }
  tmp.MakeDir("out");
  const auto before = Snapshot(tmp.path());
  struct Case {
    std::vector<std::string> args;
    std::string list;
  };
  const std::vector<Case> cases = {
      {{"-s", source, "-D", "/dev/zero"}, "/dev/zero"},
      {{"-0", "-s", source, "-D", "/dev/zero"}, "/dev/zero"},
      {{"-S", huge, "-d", tmp / "out"}, huge},
      {{"-0", "-S", huge, "-d", tmp / "out"}, huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.list);
    const CliResult result = RunCli(CliCall{c.args, {}, {}, 120});
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "duplora-cli: " + c.list + ": " + Text::kListTooLarge + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Snapshot(tmp.path()), before);
  }
}

// The command line takes its lists from a FIFO as from any pipe, text or NUL-separated.
TEST(CliLists, ListsAreReadFromAFifo) {
  TempDir tmp;
  const std::string a = tmp.Write("src/a.txt", "a");
  const std::string b = tmp.Write("src/b.txt", "b");
  const std::string fifo = tmp / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const char end : {'\n', '\0'}) {
    SCOPED_TRACE(end == '\n' ? "text" : "NUL-separated");
    const std::string list = a + end + b + end;
    std::thread writer([&] {
      const FileDescriptor fd(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
      EXPECT_EQ(::write(fd.get(), list.data(), list.size()), static_cast<ssize_t>(list.size()));
    });
    std::vector<std::string> args = {"-S", fifo, "-d", tmp.MakeDir("out")};
    if (end == '\0')
      args.insert(args.begin(), "-0");
    const CliResult result = RunCli(CliCall{args, {}, {}, 60});
    writer.join();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Names(tmp / "out"), (Lines{"a.txt", "b.txt"}));
    RemoveTree(tmp / "out");
  }
  EXPECT_EQ(Names(tmp.path()), (Lines{"fifo", "src"}));
}

}  // namespace
}  // namespace duplora::testing
