// The window program's command line: --help and --version answered without a window, the
// paths for the source list, and options it does not know.
#include "window/start_arguments.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace duplora {
namespace {

using Args = std::vector<std::string>;
using Action = StartArguments::Action;

// Builds a null-terminated argv whose pointers point into the strings' own buffers, so args must
// outlive the result and must not be resized while it is used.
std::vector<char*> Argv(Args& args) {
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

TEST(StartArguments, PathsInOrderAndQuestionsAnsweredFirst) {
  // getcwd fills a 4096-byte zeroed buffer, and the resize trims it at the first NUL; relative
  // names are expected back joined to it, so "photos" becomes here + "/photos".
  std::string here(4096, '\0');
  ASSERT_NE(::getcwd(here.data(), here.size()), nullptr);
  here.resize(here.find('\0'));
  const struct {
    Args args;
    // The two actions differ in some rows: for "--vers -h" QuestionAsked gives kVersion while
    // ReadStartArguments gives kHelp, and unknown options give kRun here but kUsageError from the
    // full read.
    Action asked;  // before Qt
    Action action;
    Args paths;
  } cases[] = {
      {{}, Action::kRun, Action::kRun, {}},
      {{"/a/b.txt", "photos", "/c/"},
       Action::kRun,
       Action::kRun,
       {"/a/b.txt", here + "/photos", "/c/"}},
      {{"--help"}, Action::kHelp, Action::kHelp, {}},
      {{"/a", "--he"}, Action::kHelp, Action::kHelp, {"/a"}},
      {{"-V"}, Action::kVersion, Action::kVersion, {}},
      {{"-Vh"}, Action::kHelp, Action::kHelp, {}},
      {{"--vers", "-h"}, Action::kVersion, Action::kHelp, {}},
      // After --, names that look like options are paths.
      {{"--", "--help", "-V"}, Action::kRun, Action::kRun, {here + "/--help", here + "/-V"}},
      {{"--bogus", "/a"}, Action::kRun, Action::kUsageError, {}},
      {{"-x"}, Action::kRun, Action::kUsageError, {}},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& arg : c.args)
      line += arg + ' ';
    SCOPED_TRACE(line);
    // A program name fills argv[0], so each case's arguments start at index 1 and the count passed
    // includes it.
    Args args = {"/usr/bin/duplora"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv = Argv(args);
    EXPECT_EQ(QuestionAsked(static_cast<int>(args.size()), argv.data()), c.asked);
    const StartArguments read = ReadStartArguments(static_cast<int>(args.size()), argv.data());
    EXPECT_EQ(read.action, c.action);
    // Paths are compared only when the expected action is kRun; rows with other actions may list
    // paths that go unchecked.
    if (c.action == Action::kRun) {
      EXPECT_EQ(read.paths, c.paths);
    }
  }
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with no display at all, output and errors captured.
Outcome RunWindowProgram(const Args& args, const char* platform) {
  testing::TempDir tmp;
  const std::string out = tmp / "out";
  const std::string err = tmp / "err";
  // The child clears DISPLAY and WAYLAND_DISPLAY so no display can be reached, and sets
  // QT_QPA_PLATFORM only when a platform is given.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    if (platform != nullptr)
      ::setenv("QT_QPA_PLATFORM", platform, 1);
    else
      ::unsetenv("QT_QPA_PLATFORM");
    // stdout and stderr go to files in the temporary directory, which the parent reads only after
    // waitpid has returned.
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    // If execv returns, the child leaves with _exit(127), skipping the test framework's exit
    // handlers.
    Args all = {DUPLORA_WINDOW_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv = Argv(all);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Outcome outcome;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child that did not exit normally, such as one killed by a signal, is recorded as status -1.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = testing::ReadFile(out);
  outcome.err = testing::ReadFile(err);
  return outcome;
}

TEST(StartArguments, HelpAndVersionAnswerWithoutADisplay) {
  const Outcome help = RunWindowProgram({"--help"}, nullptr);
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out, WindowHelpText());
  EXPECT_EQ(help.err, "");
  for (const std::string& line : std::vector<std::string>{"-h, --help", "-V, --version"})
    EXPECT_NE(help.out.find(line), std::string::npos) << line;

  const Outcome version = RunWindowProgram({"-V"}, nullptr);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("duplora ") + DUPLORA_VERSION + "\n");

  // An option it does not know, once Qt has taken its own (-platform among them).
  const Outcome bogus = RunWindowProgram({"-platform", "offscreen", "--bogus"}, "offscreen");
  // Status 2 with nothing on stdout is what a usage error is expected to give.
  EXPECT_EQ(bogus.status, 2);
  EXPECT_EQ(bogus.out, "");
  EXPECT_EQ(bogus.err,
            "duplora: unrecognized option '--bogus'\n"
            "Try 'duplora --help' for more information.\n");
}

}  // namespace
}  // namespace duplora
