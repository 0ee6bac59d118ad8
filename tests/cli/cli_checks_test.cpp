// duplora-cli --fsync, --verify and --verbose.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/progress_line.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::testing {
namespace {

using Lines = std::vector<std::string>;

// The names of the traced calls in a strace log, in order, those of the copy only.
Lines TracedCalls(const std::string& log) {
  std::ifstream in(log);
  Lines calls;
  std::string line;
  const std::regex call(R"(^(?:\d+\s+)?(fsync|fdatasync|linkat|renameat2?)\()");
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_search(line, match, call))
      calls.push_back(match[1]);
  }
  return calls;
}

// Each copy is flushed before it takes its name, and its folder after: a power cut leaves
// the old file or the whole new one, and a finished run's files stay.
TEST(CliChecks, EachCopyIsFlushedBeforeItsNameAndItsFolderAfter) {
  if (::system("strace -V >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace is not installed";
  for (const char* option : {"--fsync", "--verify"}) {
    SCOPED_TRACE(option);
    TempDir tmp;
    tmp.Write("src/a.txt", "a");
    tmp.Write("src/b.txt", "b");
    tmp.Write("d/b.txt", "old b");
    const std::string log = tmp / "strace.log";
    // (The leak checker of a sanitizer build cannot work under a tracer.)
    const std::string command =
        "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" "
        "strace -f -qq -e trace=fsync,fdatasync,linkat,renameat,renameat2 -o " +
        log + " " DUPLORA_CLI_PATH " -j 1 " + option + " -s " + tmp / "src/a.txt" + " -s " +
        tmp / "src/b.txt" + " -d " + tmp / "d";
    ASSERT_EQ(::system(command.c_str()), 0);

    // a.txt is new: linked into place; b.txt replaces the old one: named, then renamed.
    // Named temporaries are renamed into place. The folder is flushed once, after both.
    const Lines expected = NamedTemporariesOnly()
                               ? Lines{"fsync", "renameat", "fsync", "renameat", "fsync"}
                               : Lines{"fsync", "linkat", "fsync", "linkat", "renameat", "fsync"};
    EXPECT_EQ(TracedCalls(log), expected);
    EXPECT_EQ(ReadFile(tmp / "d/a.txt"), "a");
    EXPECT_EQ(ReadFile(tmp / "d/b.txt"), "b");
  }
}

TEST(CliChecks, VerboseNamesEachCopyAndCountsTheRun) {
  TempDir tmp;
  tmp.Write("src/a.txt", "aaa");
  tmp.Write("tree/b.txt", "bbbbb");
  tmp.Write("tree/sub/c.txt", "cc");
  tmp.MakeDir("d");

  const CliResult result = RunCli({"-v", "--verify", "-s", tmp / "src/a.txt", "-s",
                                   tmp / "missing.txt", "-s", tmp / "tree", "-d", tmp / "d"});

  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            tmp / "src/a.txt -> " + tmp / "d/a.txt\n" + tmp / "tree/ -> " + tmp / "d/\n");
  const Lines err = SplitAt(result.err, '\n');
  ASSERT_EQ(err.size(), 2u) << result.err;
  EXPECT_EQ(err[0], "duplora-cli: " + tmp / "missing.txt: source file not found");
  EXPECT_TRUE(std::regex_match(
      err[1], std::regex(R"(duplora-cli: 2 items copied, 1 not copied, 10 bytes, \d+\.\d\d s)")))
      << err[1];
  EXPECT_EQ(ReadFile(tmp / "d/sub/c.txt"), "cc");

  // Without it a run stays silent.
  const CliResult quiet = RunCli({"-s", tmp / "src/a.txt", "-d", tmp / "d"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
}

// While a copy reads back what it wrote, the progress line says so.
TEST(CliChecks, TheProgressLineTellsOfTheReadBack) {
  using Cli::ProgressLine;
  EXPECT_EQ(ProgressLine::Format(1, 4, 1024, 4096, 0, true), "verifying: 1 of 4 items, 1.0 KiB");
  EXPECT_EQ(ProgressLine::Format(1, 4, 1024, 4096, 0, false), "1 of 4 items, 1.0 KiB");
}

}  // namespace
}  // namespace duplora::testing
