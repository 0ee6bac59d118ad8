#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_ui.h"

// The source and destination lists from the command line, made by the same jobs as the
// window's buttons make them.
namespace duplora::Cli {

struct JobLists {
  std::vector<std::string> sources;
  std::vector<std::string> destinations;
  bool failed = false;  // a text list file could not be read (reported on stderr)
};

JobLists BuildJobLists(const Options& options, CliUi& ui);

}  // namespace duplora::Cli
