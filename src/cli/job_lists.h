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
  // The destinations named on the command line and in -D lists (not those a tree walk
  // found), which must be there before the run.
  std::vector<std::string> given_destinations;
  // A text list file could not be read, or a folder to walk is missing (reported on
  // stderr): nothing is to be copied.
  bool failed = false;
  // A folder of a tree could not be listed (reported on stderr): the lists lack what it
  // holds.
  bool incomplete = false;
};

JobLists BuildJobLists(const Options& options, CliUi& ui);

}  // namespace duplora::Cli
