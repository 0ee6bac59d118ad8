#pragma once

#include <string>
#include <vector>

// The window program's command line: paths to put on the source list, or a question that
// is answered on the terminal without a window.
namespace duplora {

struct StartArguments {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  // For the source list, in the order given, as if dropped on it; a relative path is taken
  // from the current folder.
  std::vector<std::string> paths;
};

// Looked at before Qt takes its own options (which needs a display): --help or --version
// (-h, -V, or a prefix of the long forms) anywhere before a "--" answer at once.
StartArguments::Action QuestionAsked(int argc, char** argv);

// What Qt left of the command line: the paths, or kUsageError for an option the program
// does not know (libc has said so on stderr, in the GNU words).
StartArguments ReadStartArguments(int argc, char** argv);

// What --help prints.
std::string WindowHelpText();

}  // namespace duplora
