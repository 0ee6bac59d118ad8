// duplora-cli: the copy plan and the copy run from the command line.
#include <cstdio>
#include <string>

#include "cli/cli_options.h"
#include "cli/cli_run.h"
#include "cli/cli_ui.h"
#include "cli/end_on_signal.h"
#include "core/errors.h"

using namespace duplora::Cli;

int main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      std::fputs(HelpText().c_str(), stdout);
      return ExitStatus::kAllCopied;
    case CommandLine::Action::kVersion:
      std::printf("%s %s\n", kProgramName, DUPLORA_VERSION);
      return ExitStatus::kAllCopied;
    case CommandLine::Action::kUsageError:
      // An empty problem means getopt has already written the message.
      if (!line.problem.empty())
        Complain({}, line.problem);
      std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgramName);
      return ExitStatus::kUsage;
    case CommandLine::Action::kRun:
      break;
  }
  // Signal handling is set up before RunJob starts any thread, as EndOnSignalAfterCleanup
  // requires; a failure is only reported, and the run goes on with the signals acting as before.
  if (const int err = EndOnSignalAfterCleanup(); err != 0)
    Complain("signals", duplora::SystemErrorText(err));
  return RunJob(line.options);
}
