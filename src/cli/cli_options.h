#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of duplora-cli, taken apart.
namespace duplora::Cli {

inline constexpr const char* kProgramName = "duplora-cli";

// One option that adds to the source or the destination list, in command-line order.
struct ListOption {
  enum class Kind { kSource, kSourcesFrom, kFilesIn, kDestination, kDestinationsFrom, kDestTree };
  Kind kind;
  std::string value;
};

struct Options {
  std::vector<ListOption> sources;       // -s, -S, -f and operands, in order
  std::vector<ListOption> destinations;  // -d/-t, -D, --dest-tree, in order
  std::string extension = "*";
  std::string preserve = "0";
  bool rename_duplicates = false;
  bool dry_run = false;
  bool null_separated = false;
  unsigned jobs = 0;             // 0: the number of processors
  std::optional<bool> progress;  // unset: only when stderr is a terminal
  bool fsync = false;            // every copy flushed before it takes its place
  bool verify = false;           // every copy read back from the device and compared first
  bool verbose = false;          // a line per copied item and a closing count
  bool mkpath = false;           // destination folders that do not exist are made
  bool quiet = false;            // no warnings, only what was not copied and errors
};

// What the command line asks for.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  Options options;
  // For a usage error: one line naming it; empty when libc has written it (an unknown or
  // ambiguous option, a missing value), in the GNU words.
  std::string problem;
};

// Options in the GNU way (getopt_long): short ones bundled, long ones with = or a separate
// value and shortened to any prefix that names one option, -- before operands that look
// like options. Operands are sources, in their place among -s, -S and -f.
CommandLine ParseCommandLine(int argc, char** argv);

// The text --help prints.
std::string HelpText();

}  // namespace duplora::Cli
