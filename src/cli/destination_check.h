#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace duplora::Cli {

// The destination folders named on the command line (-d, -t and the lines of -D lists)
// must be there before anything is copied, unless --mkpath makes the missing ones: a
// mistyped mount point must not fill the disk it would have been mounted on. Each folder
// that is missing, or not a folder, is reported once on stderr; a dry run makes nothing and
// reports them as warnings. Answers false when the run must not go ahead.
bool DestinationsReady(const std::vector<std::string>& folders, const Options& options);

}  // namespace duplora::Cli
