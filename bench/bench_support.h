#pragma once

// Timing helpers shared by the benchmark programs: wall-clock medians, a reference command
// run side by side, a fresh scratch folder, and a Ui that answers nothing.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ui.h"

extern char** environ;

namespace duplora::bench {

inline double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs a command with its output thrown away; throws when it cannot start or fails.
inline void RunQuietly(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    throw std::runtime_error("cannot start " + argv[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(argv[0] + " failed");
}

// The first line a shell command prints.
inline std::string FirstLineOf(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    if (fgets(buffer, sizeof buffer, pipe))
      out = buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
    out.pop_back();
  return out;
}

// A fresh folder under /tmp, removed with everything in it when the object goes.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The walk yields to a window that is not there.
class NullUi : public Ui {
 public:
  std::string ShowOpen(const FileOpenRequest&) override { return {}; }
  std::string PickFolder(const std::string&, const std::string&) override { return {}; }
  void ShellOpen(const std::string&) override {}
  bool ClipboardClear() override { return true; }
  bool ClipboardSetText(const std::string&) override { return true; }
  void DoEvents() override {}
  int boxes = 0;

 protected:
  int ShowMessage(const std::string& text, int, const std::string&) override {
    ++boxes;
    std::fprintf(stderr, "box: %s\n", text.c_str());
    return MsgBoxAnswer::kOk;
  }
  std::string ShowInput(const std::string&, const std::string&, const std::string&) override {
    return {};
  }
};

}  // namespace duplora::bench
