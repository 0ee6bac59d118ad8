#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "copy_bench_support.h"

namespace duplora::copybench {

// The entries of a source list, the levels kept, and the files they copy.
struct Job {
  std::string name;
  std::string source_root;
  std::vector<std::string> sources;
  std::string preserve;
  std::vector<std::string> files;  // every file below source_root, relative to it
  // Where the plan puts the content of source_root below each destination ("" or "/name").
  std::string landing;
  // A folder item is copied only into a folder whose parent is there: such a job's
  // destination folders are made, empty, before its runs.
  bool made_destinations = false;
};

// One way of carrying out a job into a list of destination folders.
struct Tool {
  using Command =
      std::function<std::vector<std::string>(const Job&, const std::vector<std::string>&)>;

  std::string name;
  std::string folder;  // a short name for its run folders
  std::function<Measure(const Job&, const std::vector<std::string>& destinations)> run;
  // The command line `run` times, for a tool that is an outside program.
  Command command{};
  // False for cp: it puts the content of source_root into each destination, whatever the plan.
  bool as_planned = true;
};

// The jobs of the copy benchmarks, made fresh under root: 2000 files of 4 KiB in 20
// folders as file items (kept one level deep), and 4 files of `mib` MiB; and the
// destination folders d1 to d5.
Job MakeSmallJob(const std::string& root);
// The source folder of a job as one folder item, kept by its name.
Job AsFolderItem(const Job& job, const std::string& name);
Job MakeLargeJob(const std::string& root, std::size_t mib);
constexpr int kDestinationCount = 5;
// The destination folders below root, made when the job asks for it.
std::vector<std::string> Destinations(const Job& job, const std::string& root);

Tool CpTool();
// duplora-cli with the sources in a NUL-separated list and the extra arguments given.
// The cp loop with each destination compared byte for byte with the source after its copy
// (`diff -rq`, one process for the whole tree), the usual check by hand.
Tool CpCompareTool();
Tool CliTool(const std::string& name, const std::string& folder,
             const std::vector<std::string>& extra);
// The window's copy run, offscreen, in a session that holds the application and the
// window for as long as the tool is kept.
struct WindowSession;
std::shared_ptr<WindowSession> StartWindowSession(int& argc, char** argv);
Tool WindowTool(std::shared_ptr<WindowSession> session);

// Empty when every file of the job is in every destination where it belongs (as planned,
// or as cp puts it) with its size and modification time; else how many are not.
std::string CheckCopies(const Job& job, const std::vector<std::string>& destinations,
                        bool as_planned = true);

std::string ParentOf(const std::string& path);

}  // namespace duplora::copybench
