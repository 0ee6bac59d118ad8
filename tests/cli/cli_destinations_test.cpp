// duplora-cli and destination folders that are not there: refused unless --mkpath makes
// them, warned of in a dry run; -t is a destination like -d, as in cp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "core/errors.h"
#include "core/messages.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::testing {
namespace {

using Lines = std::vector<std::string>;

// Builds the whole stderr line a refused missing destination gives, so each row compares complete
// lines rather than searching for a message inside them.
std::string Missing(const std::string& folder) {
  return "duplora-cli: " + folder + ": " + Text::kDestinationMissing;
}

TEST(CliDestinations, AMissingDestinationIsRefusedUnlessMkpathMakesIt) {
  TempDir tmp;
  const std::string source = tmp.Write("src/a.txt", "a");
  const std::string there = tmp.MakeDir("there");
  const std::string file = tmp.Write("a-file", "not a folder");
  // Neither mnt nor mnt/usb exists, so --mkpath has to make two levels; that is why its row
  // expects "made mnt" before "made mnt/usb".
  const std::string missing = tmp / "mnt/usb";  // two levels missing
  // The -D list names the existing folder and the missing one with a trailing slash, yet the
  // refusal reports the missing folder without that slash, as -d does.
  const std::string list = tmp.Write("dests.txt", there + "\n" + missing + "/\n");
  const std::string plan = source + " will be copied to ";
  struct Case {
    const char* what;
    Lines args;
    int status;
    std::string out;
    Lines err;
    std::string made;  // what changed below tmp
  };
  // In every refused row, made is empty even though "there" exists: one missing destination stops
  // the run with status 2 before anything is copied. The dry-run rows print the plan for both
  // folders and exit 0; -q or --mkpath drops the warning.
  const std::vector<Case> cases = {
      {"-d", {"-d", there, "-d", missing}, 2, "", {Missing(missing)}, ""},
      {"-t, given twice",
       {"-t", missing, "-t", there, "-t", missing},
       2,
       "",
       {Missing(missing)},
       ""},
      {"a -D list", {"-D", list}, 2, "", {Missing(missing)}, ""},
      {"a file",
       {"-d", there, "-d", file},
       2,
       "",
       {"duplora-cli: " + file + ": " + SystemErrorText(ENOTDIR)},
       ""},
      {"--mkpath",
       {"--mkpath", "-d", there, "-d", missing},
       0,
       "",
       {},
       "made mnt\nmade mnt/usb\nmade mnt/usb/a.txt\nmade there/a.txt\n"},
      {"--mkpath below a file",
       {"--mkpath", "-d", file + "/x"},
       2,
       "",
       {"duplora-cli: " + file + "/x: " + SystemErrorText(ENOTDIR)},
       ""},
      {"a dry run",
       {"-n", "-d", there, "-d", missing},
       0,
       plan + there + "/a.txt\n" + plan + missing + "/a.txt\n",
       {"duplora-cli: " + missing + ": " + Text::kWarning + Text::kDestinationMissing},
       ""},
      {"a quiet dry run", {"-n", "-q", "-d", missing}, 0, plan + missing + "/a.txt\n", {}, ""},
      {"a dry run with --mkpath",
       {"-n", "--mkpath", "-d", missing},
       0,
       plan + missing + "/a.txt\n",
       {},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Snapshot(tmp.path());
    // Each row copies the same single source, given first with -s, followed by the row's own
    // options.
    Lines args = {"-s", source};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(SplitAt(result.err, '\n'), c.err);
    EXPECT_EQ(SnapshotChanges(before, Snapshot(tmp.path())), c.made);
    // Removes what --mkpath made and the copy into "there", so the next row's snapshot starts from
    // the same tree.
    RemoveTree(tmp / "mnt");
    ::unlink((tmp / "there/a.txt").c_str());
  }
}

}  // namespace
}  // namespace duplora::testing
