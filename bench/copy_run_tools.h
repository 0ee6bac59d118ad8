#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "copy_bench_support.h"

namespace duplora::copybench {

// A set of source files and the preserve count that keeps their layout below a destination.
struct Job {
  std::string name;
  std::string source_root;
  std::vector<std::string> sources;
  std::string preserve;
  unsigned long long bytes = 0;  // per destination
};

// One way of carrying out a job into a list of destination folders.
struct Tool {
  std::string name;
  std::string folder;  // a short name for its run folders
  std::function<Measure(const Job&, const std::vector<std::string>& destinations)> run;
};

// The jobs of the copy benchmarks, made fresh under root: 2000 files of 4 KiB in 20
// folders (kept one level deep), and 4 files of `mib` MiB; and 5 destination folders.
Job MakeSmallJob(const std::string& root);
Job MakeLargeJob(const std::string& root, std::size_t mib);
std::vector<std::string> Destinations(const std::string& root);

Tool EngineTool();
Tool CpTool();
// duplora-cli with the sources in a NUL-separated list and the extra arguments given.
Tool CliTool(const std::string& name, const std::string& folder,
             const std::vector<std::string>& extra);
// A shell loop of `rsync -a` over the destinations (which, replacing, finds every file
// up to date and copies nothing).
Tool RsyncTool();
// The window's copy run, offscreen, in a session that holds the application and the
// window for as long as the tool is kept.
struct WindowSession;
std::shared_ptr<WindowSession> StartWindowSession(int& argc, char** argv);
Tool WindowTool(std::shared_ptr<WindowSession> session);

// Empty when every planned file is in every destination with its size; else what is not.
std::string CheckCopies(const Job& job, const std::vector<std::string>& destinations);

std::string ParentOf(const std::string& path);

}  // namespace duplora::copybench
