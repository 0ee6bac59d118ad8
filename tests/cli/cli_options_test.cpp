// The command line of duplora-cli taken apart: argv in, options or a usage error out.
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace duplora::Cli {
namespace {

using Kind = ListOption::Kind;
using Args = std::vector<std::string>;

CommandLine Parse(Args args) {
  args.insert(args.begin(), kProgramName);
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(args.size()), argv.data());
}

// "kind:value" for each list option, so a row reads like the command line it came from.
std::vector<std::string> Described(const std::vector<ListOption>& options) {
  static const char* const kNames[] = {"s", "S", "f", "d", "D", "t"};
  std::vector<std::string> out;
  for (const ListOption& option : options)
    out.push_back(std::string(kNames[static_cast<int>(option.kind)]) + ":" + option.value);
  return out;
}

TEST(CliOptions, ListOptionsKeepTheirOrderAndTheRestTakesTheLastValue) {
  const struct {
    Args args;
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    std::string extension;
    std::string preserve;
    unsigned jobs;
    std::optional<bool> progress;
    bool rename, dry_run, null_separated;
  } cases[] = {
      {{"-s", "a", "-d", "x"}, {"s:a"}, {"d:x"}, "*", "0", 0, std::nullopt, false, false, false},
      // Sources and destinations each in the order given, whatever stands between them.
      {{"-d", "x", "b", "-S", "list", "--dest-tree", "tree", "-f", "dir", "-D", "dl", "-s", "c",
        "-t", "target", "--target-directory=t2"},
       {"s:b", "S:list", "f:dir", "s:c"},
       {"d:x", "t:tree", "D:dl", "d:target", "d:t2"},
       "*",
       "0",
       0,
       std::nullopt,
       false,
       false,
       false},
      // Long forms, = forms, abbreviations, bundles and the last of repeated options.
      {{"--source=a", "--dest", "x", "-f", "m", "--ext", "mp3", "-e", "ogg", "-p", "1", "-p", " 2 ",
        "-j", "4", "--jobs=2", "-rn0", "--progress", "--no-prog"},
       {"s:a", "f:m"},
       {"d:x"},
       "ogg",
       " 2 ",
       2,
       false,
       true,
       true,
       true},
      // The levels text is kept as written: the plan reads it as the window reads its box.
      {{"-s", "a", "-d", "x", "-p", "-1.5", "--progress"},
       {"s:a"},
       {"d:x"},
       "*",
       "-1.5",
       0,
       true,
       false,
       false,
       false},
      // After --, names that look like options are sources.
      {{"-d", "x", "--", "-n", "--dest"},
       {"s:-n", "s:--dest"},
       {"d:x"},
       "*",
       "0",
       0,
       std::nullopt,
       false,
       false,
       false},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& arg : c.args)
      line += arg + ' ';
    SCOPED_TRACE(line);
    const CommandLine parsed = Parse(c.args);
    ASSERT_EQ(parsed.action, CommandLine::Action::kRun) << parsed.problem;
    const Options& o = parsed.options;
    EXPECT_EQ(Described(o.sources), c.sources);
    EXPECT_EQ(Described(o.destinations), c.destinations);
    EXPECT_EQ(o.extension, c.extension);
    EXPECT_EQ(o.preserve, c.preserve);
    EXPECT_EQ(o.jobs, c.jobs);
    EXPECT_EQ(o.progress, c.progress);
    EXPECT_EQ(o.rename_duplicates, c.rename);
    EXPECT_EQ(o.dry_run, c.dry_run);
    EXPECT_EQ(o.null_separated, c.null_separated);
  }
}

TEST(CliOptions, HelpAndVersionWinOverEverythingElse) {
  const struct {
    Args args;
    CommandLine::Action action;
  } cases[] = {
      {{"--help"}, CommandLine::Action::kHelp},
      {{"-s", "a", "-h"}, CommandLine::Action::kHelp},
      {{"-V"}, CommandLine::Action::kVersion},
      {{"--version", "-d", "x"}, CommandLine::Action::kVersion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(Parse(c.args).action, c.action);
  }
}

// (Unknown options and missing values are libc's to word: the command line's tests read
// them.)
TEST(CliOptions, UsageErrorsNameTheProblem) {
  const struct {
    Args args;
    std::string problem;
  } cases[] = {
      {{"-s", "a", "-d", "x", "--bogus"}, ""},
      {{"-s", "a", "-d"}, ""},
      {{"-s", "a", "-S"}, ""},
      {{"-d", "x"}, "no source given (use -s, -S, -f or a SOURCE operand)"},
      {{"-s", "a"}, "no destination given (use -d, -t, -D or --dest-tree)"},
      {{}, "no source given (use -s, -S, -f or a SOURCE operand)"},
      {{"-s", "a", "-d", "x", "-j", "0"}, "invalid job count '0' (give 1 to 1024)"},
      {{"-s", "a", "-d", "x", "-j", "1025"}, "invalid job count '1025' (give 1 to 1024)"},
      {{"-s", "a", "-d", "x", "-j", "many"}, "invalid job count 'many' (give 1 to 1024)"},
      {{"-s", "a", "-d", "x", "-j", "2x"}, "invalid job count '2x' (give 1 to 1024)"},
      {{"-s", "a", "-d", "x", "-p", "abc"}, "invalid level count 'abc'"},
      {{"-s", "a", "-d", "x", "-p", "2abc"}, "invalid level count '2abc'"},
      // An empty path would name the root folder once a separator is added to it.
      {{"-s", "a", "-d", ""}, "--dest: empty name given"},
      {{"-s", "a", "-t", ""}, "--target-directory: empty name given"},
      {{"-s", "", "-d", "x"}, "--source: empty name given"},
      {{"-d", "x", "--", ""}, "SOURCE: empty name given"},
      {{"-s", "a", "-d", "x", "-e", "txt"}, "--ext requires --files-in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    const CommandLine parsed = Parse(c.args);
    EXPECT_EQ(parsed.action, CommandLine::Action::kUsageError);
    EXPECT_EQ(parsed.problem, c.problem);
  }
}

}  // namespace
}  // namespace duplora::Cli
