#pragma once

#include <string>
#include <vector>

// Runs the built duplora-cli as a user would, from a chosen folder, and hands back what it
// printed and its exit status.
namespace duplora::testing {

struct CliResult {
  int status = -1;         // the exit status; -1 when it did not exit by itself
  bool timed_out = false;  // it was still running after the time allowed and was killed
  std::string out;
  std::string err;
};

struct CliCall {
  std::vector<std::string> args;  // after the program name
  std::string folder;             // the working folder; empty for the test's own
  std::string input;              // written to its standard input through a pipe
  int timeout_seconds = 120;      // so that a run a test provokes cannot hang the suite
};

CliResult RunCli(const CliCall& call);
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& folder = {}) {
  return RunCli(CliCall{args, folder, {}});
}

// Starts duplora-cli with its output thrown away and answers its process id without
// waiting for it, for a test that stops it on the way.
int StartCli(const std::vector<std::string>& args);

// The entries of a text ended by NUL (or LF) characters.
std::vector<std::string> SplitAt(const std::string& text, char end);

}  // namespace duplora::testing
