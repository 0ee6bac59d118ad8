#pragma once

#include "cli/cli_options.h"

namespace duplora::Cli {

// Exit statuses of duplora-cli.
namespace ExitStatus {
inline constexpr int kAllCopied = 0;
inline constexpr int kSomeNotCopied = 1;
inline constexpr int kUsage = 2;
}  // namespace ExitStatus

// Builds the lists and the plan, then prints the plan (--dry-run) or carries it out.
// Answers the exit status.
int RunJob(const Options& options);

}  // namespace duplora::Cli
