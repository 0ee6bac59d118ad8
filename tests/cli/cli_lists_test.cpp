// The text list files duplora-cli reads with -S and -D: what their lines name, and which
// files it takes lists from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "core/messages.h"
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
            "duplora-cli: " + tmp / "dst\xE9/ghost\xC3\xA9.txt: " + Text::kSourceNotFound + "\n");
  EXPECT_EQ(Snapshot(tmp.path()), expected);
}

}  // namespace
}  // namespace duplora::testing
