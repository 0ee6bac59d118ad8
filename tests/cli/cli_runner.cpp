/*
 * Runs the built duplora-cli as a child process and collects what it did. RunCli starts the
 * program with posix_spawn, feeding standard input from a pipe and sending stdout and stderr to
 * files in a private TempDir. It then writes the call's input, closes the pipe and polls waitpid
 * until the program exits or the deadline passes, in which case it kills the program. StartCli
 * only spawns the program, discards its output and hands the pid back for the caller to wait on.
 * SplitAt cuts captured output into entries.
 */
#include "cli/cli_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "fs/file_descriptor.h"
#include "support/temp_dir.h"

extern char** environ;

namespace duplora::testing {

CliResult RunCli(const CliCall& call) {
  // Output goes to files, so neither stream can fill up and stall the program.
  TempDir capture;
  const std::string out_path = capture / "out";
  const std::string err_path = capture / "err";
  // O_CLOEXEC keeps both ends out of the child except the read end dup2'd onto stdin. That way,
  // closing the write end here gives the program end of file.
  int input[2];
  if (::pipe2(input, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  FileDescriptor input_read(input[0]);
  FileDescriptor input_write(input[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input_read.get(), STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!call.folder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, call.folder.c_str());
  std::vector<char*> argv = {const_cast<char*>(DUPLORA_CLI_PATH)};
  for (const auto& arg : call.args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, DUPLORA_CLI_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the read end is no longer needed once the child holds its own stdin.
  input_read.reset();
  if (spawned != 0)
    throw std::runtime_error("cannot start " DUPLORA_CLI_PATH);
  const char* data = call.input.data();
  std::size_t left = call.input.size();
  // Repeats after partial writes and EINTR. Any other failure stops feeding the input, and the run
  // is still waited for.
  while (left > 0) {
    const ssize_t put = ::write(input_write.get(), data, left);
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      break;
    data += put;
    left -= static_cast<std::size_t>(put);
  }
  // The end of the input, which the program may be waiting for.
  input_write.reset();
  CliResult result;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(call.timeout_seconds);
  int status = 0;
  for (;;) {
    // WNOHANG with 2 ms sleeps, so the deadline is checked between polls.
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR))
      break;
    if (std::chrono::steady_clock::now() > deadline) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A program ended by a signal, including the SIGKILL above, reports -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

int StartCli(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output goes to /dev/null, so the caller can leave the program running without reading
  // anything.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = {const_cast<char*>(DUPLORA_CLI_PATH)};
  for (const auto& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, DUPLORA_CLI_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    throw std::runtime_error("cannot start " DUPLORA_CLI_PATH);
  return pid;
}

// A separator at the very end yields no empty last entry, and empty text yields none. Separators
// in the middle are kept, so "a\n\nb" gives "a", "" and "b".
std::vector<std::string> SplitAt(const std::string& text, char end) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    auto at = text.find(end, start);
    if (at == std::string::npos)
      at = text.size();
    entries.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return entries;
}

}  // namespace duplora::testing
