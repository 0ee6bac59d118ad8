#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_ui.h"

// The source and destination lists from the command line, made as the window's buttons
// make them.
namespace duplora::Cli {

struct JobLists {
  std::vector<std::string> sources;
  std::vector<std::string> destinations;
  bool failed = false;  // a text list file could not be read (reported on stderr)
};

JobLists BuildJobLists(const Options& options, CliUi& ui);

// The entries of a list file whose entries end with NUL: every entry not made only of
// spaces, exactly as written. A pipe works too. Throws AppError when it cannot be read.
std::vector<std::string> ReadNulSeparatedList(const std::string& path);

}  // namespace duplora::Cli
