// duplora-cli on sources that climb with "..", and on names that hold the plan's own
// separator text or the joining text: the printed plan names the place each copy goes,
// the run writes there and nowhere else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::testing {
namespace {

using Lines = std::vector<std::string>;

// Rebuilds one line of the -n plan: source, the joining text, then where the copy goes.
std::string Item(const std::string& source, const std::string& destination) {
  return source + " will be copied to " + destination;
}

TEST(CliOddPaths, KeptLevelsNeverClimbOutOfTheDestination) {
  TempDir tmp;
  tmp.Write("f", "the source");
  tmp.Write("w/f", "a file beside dest, not on the plan");
  tmp.Write("w/x/y/keep.txt", "y");
  tmp.Write("w/x/g.txt", "g");
  tmp.MakeDir("w/dest/sub");
  const auto before = Snapshot(tmp.path());
  // With -p 2, the ".." steps are not kept as levels. "x/../../f" keeps no folder and lands
  // straight in dest/sub, while "../w/x/y/../g.txt" keeps w/x, giving dest/sub/w/x/g.txt.
  const std::vector<std::string> args = {"-s", "x/../../f", "-s", "../w/x/y/../g.txt",
                                         "-d", "dest/sub",  "-p", "2"};

  std::vector<std::string> dry_run = args;
  dry_run.push_back("-n");
  // Runs from tmp/w, so both relative sources and dest/sub resolve against that folder, not the
  // test's working folder.
  const CliResult plan = RunCli(dry_run, tmp / "w");
  EXPECT_EQ(plan.status, 0) << plan.err;
  EXPECT_EQ(SplitAt(plan.out, '\n'), (Lines{Item("x/../../f", "dest/sub/f"),
                                            Item("../w/x/y/../g.txt", "dest/sub/w/x/g.txt")}));
  // The dry run must leave the tree exactly as it was.
  EXPECT_EQ(Snapshot(tmp.path()), before);

  const CliResult run = RunCli(args, tmp / "w");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  auto after = Snapshot(tmp.path());
  EXPECT_EQ(ReadFile(tmp / "w/dest/sub/f"), "the source");
  EXPECT_EQ(ReadFile(tmp / "w/dest/sub/w/x/g.txt"), "g");
  // The two folders the run made must be real folders, and they are removed from the snapshot
  // before it is compared.
  for (const char* folder : {"w/dest/sub/w", "w/dest/sub/w/x"}) {
    EXPECT_EQ(after[folder].type, 'd') << folder;
    after.erase(folder);
  }
  for (const char* file : {"w/dest/sub/f", "w/dest/sub/w/x/g.txt"})
    EXPECT_EQ(after.erase(file), 1u) << file;
  // w/f, where dest/sub/../../f would land, and every other file are as they were.
  EXPECT_EQ(after, before);
}

TEST(CliOddPaths, NamesHoldingThePlansSeparatorKeepTheirBytes) {
  TempDir tmp;
  // The token is separator text the plan may use between fields. Names and folders that hold it,
  // or the joining text, must still reach their own place byte for byte.
  const std::string token = "|agksdfjmySEPERATZZZ|";
  const std::string j = " will be copied to ";
  const Lines names = {"a" + token + "b.txt", "x" + j + "y.txt", "p" + token + "q" + j + "r"};
  const Lines folders = {"tok" + token + "dir", "d" + j + "e"};
  // -p 1 keeps one level, the source's folder "src", so every copy lands in folder/src/name.
  std::vector<std::string> args = {"-p", "1"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    args.push_back("-s");
    args.push_back(tmp.Write("src/" + names[i], "content " + std::to_string(i)));
  }
  for (const auto& folder : folders) {
    args.push_back("-d");
    args.push_back(tmp.MakeDir(folder));
  }
  const auto before = Snapshot(tmp.path());

  std::vector<std::string> dry_run = args;
  dry_run.push_back("-n");
  const CliResult plan = RunCli(dry_run);
  EXPECT_EQ(plan.status, 0) << plan.err;
  Lines expected;
  for (const auto& name : names) {
    // Plan lines come with sources in the outer order and destinations in the inner order, both as
    // given on the command line.
    for (const auto& folder : folders)
      expected.push_back(Item(tmp / "src/" + name, tmp / folder + "/src/" + name));
  }
  EXPECT_EQ(SplitAt(plan.out, '\n'), expected);

  const CliResult run = RunCli(args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  auto after = Snapshot(tmp.path());
  for (const auto& folder : folders) {
    // The kept level is made as a new folder inside each destination, then dropped from the
    // snapshot.
    EXPECT_EQ(after[folder + "/src"].type, 'd') << folder;
    after.erase(folder + "/src");
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string copied = folder + "/src/" + names[i];
      EXPECT_EQ(ReadFile(tmp / copied), "content " + std::to_string(i)) << copied;
      EXPECT_EQ(after.erase(copied), 1u) << copied;
    }
  }
  // Once the made folder and the copies are erased, anything else that differs was written outside
  // the plan.
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace duplora::testing
