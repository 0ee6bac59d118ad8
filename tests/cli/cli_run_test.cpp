// duplora-cli carrying out its plan: what it copies, what it reports and how it exits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "core/messages.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::testing {
namespace {

using Lines = std::vector<std::string>;

// lstat, so a dangling symlink also counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Usage errors in the GNU words, each followed by the pointer to --help.
TEST(CliRun, UsageErrorsExitWith2AndNameTheProblem) {
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"-s", "/a", "-d", "/b", "--bogus"}, "unrecognized option '--bogus'"},
      {{"-s", "/a", "-d", "/b", "--bogus=1"}, "unrecognized option '--bogus=1'"},
      {{"-s", "/a", "-d", "/b", "-x"}, "invalid option -- 'x'"},
      {{"-s", "/a", "-d"}, "option requires an argument -- 'd'"},
      {{"-s", "/a", "-d", "/b", "--preserve"}, "option '--preserve' requires an argument"},
      {{"-s", "/a", "-d", "/b", "--pres"}, "option '--preserve' requires an argument"},
      {{"-s", "/a", "-d", "/b", "--dry-run=yes"}, "option '--dry-run' doesn't allow an argument"},
      {{"-s", "/a", "--de", "/b"},
       "option '--de' is ambiguous; possibilities: '--dest' '--dests-from' '--dest-tree'"},
      {{"-d", "/b"}, "no source given (use -s, -S, -f or a SOURCE operand)"},
      {{"-s", "/a"}, "no destination given (use -d, -t, -D or --dest-tree)"},
      {{"-s", "/a", "-d", "/b", "-j", "0"}, "invalid job count '0' (give 1 to 1024)"},
      {{"-s", "/a", "-d", "/b", "-p", "abc"}, "invalid level count 'abc'"},
      {{"-s", "/a", "-d", "/b", "--preserve=2abc"}, "invalid level count '2abc'"},
      {{"-s", "/a", "-d", ""}, "--dest: empty name given"},
      {{"-s", "/a", "-d", "/b", "-e", "txt"}, "--ext requires --files-in"},
  };
  // Every case gives status 2, an empty stdout and exactly one message followed by the --help
  // pointer. "--pres" resolves as an abbreviation of --preserve, while "--de" is ambiguous between
  // three options.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "duplora-cli: " + c.problem + "\nTry 'duplora-cli --help' for more information.\n");
  }
  TempDir tmp;
  // The -S list is missing and, without --mkpath, so is the destination. Both are reported, with
  // status 2, and nothing is created.
  const CliResult missing_list = RunCli({"-S", tmp / "no-list.txt", "-d", tmp / "out"});
  EXPECT_EQ(missing_list.status, 2);
  // Every problem is named before the run stops.
  EXPECT_EQ(missing_list.err, "duplora-cli: " + tmp / "no-list.txt" + ": File not found\n" +
                                  "duplora-cli: " + tmp / "out: " + Text::kDestinationMissing +
                                  "\n");
  EXPECT_FALSE(Exists(tmp / "out"));
}

TEST(CliRun, CopiesEveryItemQuietlyAndExitsWith0) {
  TempDir tmp;
  const std::string file = tmp.Write("src/notes/a.txt", "notes");
  // Mode bits and the user xattr set on the source are expected on every copy.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(::setxattr(file.c_str(), "user.tag", "kept", 4, 0), 0);
  tmp.Write("src/album/1.jpg", "one");
  tmp.Write("src/album/deep/2.jpg", "two");
  ASSERT_EQ(::chmod((tmp / "src/album/deep").c_str(), 0700), 0);
  // times[0] is the access time and times[1] the modification time; only the folder's modification
  // time is checked on the copies.
  const timespec times[2] = {{1'500'000'000, 0}, {1'600'000'000, 5}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "src/album/deep").c_str(), times, 0), 0);
  tmp.Write("d2/a.txt", "old, replaced");
  // --mkpath creates d1/new. -p 1 keeps "notes" for the file and "album" for the folder, which is
  // copied with its subfolder.
  const CliResult result = RunCli({"--mkpath", "-s", file, "-s", tmp / "src/album", "-d",
                                   tmp / "d1/new", "-d", tmp / "d2", "-p", "1"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  for (const char* folder : {"d1/new", "d2"}) {
    SCOPED_TRACE(folder);
    const std::string root = tmp / folder;
    EXPECT_EQ(ReadFile(root + "/notes/a.txt"), "notes");
    EXPECT_EQ(ReadFile(root + "/album/1.jpg"), "one");
    EXPECT_EQ(ReadFile(root + "/album/deep/2.jpg"), "two");
    struct stat st;
    ASSERT_EQ(::stat((root + "/notes/a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    char value[16] = {};
    EXPECT_EQ(::getxattr((root + "/notes/a.txt").c_str(), "user.tag", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    ASSERT_EQ(::stat((root + "/album/deep").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1'600'000'000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 5);
  }
  // With -p 1, the plan writes d2/notes/a.txt, so d2/a.txt is never touched.
  EXPECT_EQ(ReadFile(tmp / "d2/a.txt"), "old, replaced");  // not on the plan
}

TEST(CliRun, ItemsNotCopiedAreReportedInPlanOrderAndExitWith1) {
  TempDir tmp;
  std::vector<std::string> args;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    // Every fifth source has vanished by the time of the copy.
    args.push_back("-s");
    // i % 5 == 2 picks i = 2, 7, ..., 37, so 8 of the 40 sources are missing paths that are never
    // written.
    args.push_back(i % 5 == 2 ? tmp / ("gone/" + name) : tmp.Write("src/" + name, name));
  }
  // f7's source is missing, so its existing copy in d1 must be left as it was.
  tmp.Write("d1/f7.txt", "kept: its source is gone");
  tmp.MakeDir("d2");
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("jobs ") + jobs);
    std::vector<std::string> call = args;
    for (const std::string& extra :
         std::vector<std::string>{"-d", tmp / "d1", "-d", tmp / "d2", "-j", jobs})
      call.push_back(extra);
    const CliResult result = RunCli(call);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // Each missing source once, under its own name, however many destinations it had.
    Lines expected;
    // Eight lines in ascending i, the plan order, for both job counts, even though each missing
    // source had two destinations.
    for (int i = 2; i < 40; i += 5)
      expected.push_back("duplora-cli: " + tmp / ("gone/f" + std::to_string(i)) +
                         ".txt: source file not found");
    EXPECT_EQ(SplitAt(result.err, '\n'), expected);
    // f39 is the last item, so it shows that the run goes on after failures.
    EXPECT_EQ(ReadFile(tmp / "d2/f39.txt"), "f39.txt");
    EXPECT_EQ(ReadFile(tmp / "d1/f7.txt"), "kept: its source is gone");
  }
}

// The ten names repeat across 8 folders, so every destination file is targeted 8 times. The item
// from s7, the last -s, must win even with 4 jobs.
TEST(CliRun, TheLaterItemToOneDestinationWinsWhateverTheJobs) {
  TempDir tmp;
  std::vector<std::string> args = {"-j", "4", "-d", tmp.MakeDir("d1"), "-d", tmp.MakeDir("d2")};
  for (int folder = 0; folder < 8; ++folder) {
    for (int file = 0; file < 10; ++file) {
      args.push_back("-s");
      args.push_back(tmp.Write("s" + std::to_string(folder) + "/" + std::to_string(file),
                               "from " + std::to_string(folder)));
    }
  }
  const CliResult result = RunCli(args);
  EXPECT_EQ(result.status, 0) << result.err;
  for (int file = 0; file < 10; ++file) {
    EXPECT_EQ(ReadFile(tmp / ("d1/" + std::to_string(file))), "from 7");
    EXPECT_EQ(ReadFile(tmp / ("d2/" + std::to_string(file))), "from 7");
  }
}

TEST(CliRun, NamesStartingWithADashFollowTheDoubleDash) {
  TempDir tmp;
  tmp.Write("work/-n", "a file named -n");
  tmp.MakeDir("work/out");
  // The working folder is work, so the relative "out" and "-n" resolve there.
  const CliResult copied = RunCli({"-d", "out", "--", "-n"}, tmp / "work");
  EXPECT_EQ(copied.status, 0) << copied.err;
  EXPECT_EQ(ReadFile(tmp / "work/out/-n"), "a file named -n");
  // Without it the name is an option, and no source is left.
  const CliResult option = RunCli({"-d", "out", "-n"}, tmp / "work");
  EXPECT_EQ(option.status, 2);
}

TEST(CliRun, ProgressShowsOnlyWhereAsked) {
  TempDir tmp;
  const std::string source = tmp.Write("src/a.txt", "a");
  // Progress is off by default when stderr is not a terminal, and RunCli sends it to a file.
  const CliResult quiet = RunCli({"-s", source, "-d", tmp.MakeDir("d1"), "-d", tmp.MakeDir("d2")});
  EXPECT_EQ(quiet.err, "");  // stderr is not a terminal here
  const CliResult shown = RunCli({"--progress", "-s", source, "-d", tmp / "d1", "-d", tmp / "d2"});
  EXPECT_EQ(shown.status, 0);
  // One source and two destinations make 2 items of 1 byte each. The "\r" shows the line is
  // redrawn in place.
  EXPECT_NE(shown.err.find("\r2 of 2 items, 2 B"), std::string::npos) << shown.err;
  EXPECT_EQ(shown.err.back(), '\n');
  // The later --no-progress overrides the earlier --progress.
  const CliResult hidden = RunCli({"--progress", "--no-progress", "-s", source, "-d", tmp / "d1"});
  EXPECT_EQ(hidden.err, "");
}

}  // namespace
}  // namespace duplora::testing
