#pragma once

#include <string>
#include <vector>

// Runs the built duplora-cli as a user would, from a chosen folder, and hands back what it
// printed and its exit status.
namespace duplora::testing {

struct CliResult {
  int status = -1;  // the exit status; -1 when it did not exit by itself
  std::string out;
  std::string err;
};

struct CliCall {
  std::vector<std::string> args;  // after the program name
  std::string folder;             // the working folder; empty for the test's own
  std::string input;              // written to its standard input through a pipe
};

CliResult RunCli(const CliCall& call);
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& folder = {}) {
  return RunCli(CliCall{args, folder, {}});
}

// The entries of a text ended by NUL (or LF) characters.
std::vector<std::string> SplitAt(const std::string& text, char end);

}  // namespace duplora::testing
