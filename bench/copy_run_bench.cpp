// The copy run against a shell loop of `cp -pR`: duplora-cli with one job and with its
// default jobs, and the window's run (offscreen), on many small files (as file items into
// new folders and over the files already there, and as one folder item into new folders)
// and on a few large ones (into new folders on the disk and on a tmpfs). Every run writes
// into a folder of its own; runs of the tools take turns. The system calls per small copy
// are counted once, untimed.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_result.h"
#include "copy_bench_support.h"
#include "copy_run_tools.h"
#include "support/temp_dir.h"
#include "syscall_count.h"

using namespace duplora;
using namespace duplora::copybench;

namespace {

struct Options {
  int runs = 10;
  bool small = true;
  bool large = true;
  bool window = true;
  bool checks = true;
  std::size_t large_mib = 128;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc)
      o.runs = std::atoi(argv[++i]);
    else if (a == "--small-only")
      o.large = false;
    else if (a == "--large-only")
      o.small = false;
    else if (a == "--no-window")
      o.window = false;
    else if (a == "--no-checks")
      o.checks = false;
    else if (a == "--checks-only")
      o.small = o.large = false;
    else if (a == "--large-mib" && i + 1 < argc)
      o.large_mib = std::strtoul(argv[++i], nullptr, 10);
    else {
      std::fprintf(stderr,
                   "usage: %s [--runs N] [--small-only|--large-only|--checks-only] "
                   "[--no-window] [--no-checks] [--large-mib N]\n",
                   argv[0]);
      std::exit(2);
    }
  }
  return o;
}

// The targets of one phase of a job, as ratios to the cp loop.
struct Targets {
  double one_job_wall;
  double one_job_cpu;
  double default_jobs_wall;
  double window_wall;
};

struct Phase {
  const char* name;
  Targets targets;
};

constexpr Phase kSmallNew{"new", {0.95, 0.95, 0.65, 1.05}};
constexpr Phase kSmallReplace{"replace", {1.15, 1.15, 0.8, 1.2}};
constexpr Phase kLargeNew{"new", {1.0, 1.0, 1.0, 1.05}};
constexpr double kCallsPerSmallCopy = 9;
const char* const kTmpfs = "/dev/shm";

const char* const kCp = "cp -pR";
const char* const kCli = "cli";
const char* const kCliOneJob = "cli -j1";
const char* const kWindow = "window";

// The runs of every tool and phase, by tool name and phase name.
using Results = std::map<std::string, std::vector<Measure>>;

Measure MedianOf(const Results& results, const std::string& tool, const Phase& phase) {
  return Median(results.at(tool + "/" + phase.name));
}

// When the copies of the runs are removed. Small ones stay until the end, as mass deletion
// slows file creation for a while; large ones go at once, for the room, and on a disk the
// removal is let settle before the next round.
enum class Removal { kAtTheEnd, kEachRun, kEachRunThenSettle };

Results Bench(const Job& job, const std::vector<Phase>& phases, const std::vector<Tool>& tools,
              int runs, const std::string& runs_root, Removal removal) {
  Results results;
  for (int r = 0; r < runs; ++r) {
    for (std::size_t t = 0; t < tools.size(); ++t) {
      const Tool& tool = tools[(t + static_cast<std::size_t>(r)) % tools.size()];
      const std::string root = runs_root + "/r" + std::to_string(r) + "-" + tool.folder;
      MakeDirs(root);
      const auto destinations = Destinations(job, root);
      for (const Phase& phase : phases) {
        SyncDisks();
        results[tool.name + "/" + phase.name].push_back(tool.run(job, destinations));
        const std::string problem = CheckCopies(job, destinations, tool.as_planned);
        if (!problem.empty())
          std::printf("  ! %s %s: %s\n", tool.name.c_str(), phase.name, problem.c_str());
      }
      if (removal != Removal::kAtTheEnd)
        testing::RemoveTree(root);
    }
    std::fprintf(stderr, "  %s: round %d of %d done\n", job.name.c_str(), r + 1, runs);
    if (removal == Removal::kEachRunThenSettle) {
      SyncDisks();
      sleep(2);
    }
  }
  return results;
}

void Report(const Job& job, const Phase& phase, const std::vector<Tool>& tools,
            const Results& results) {
  std::printf("\n%s, %s (median of %zu runs; wall s, CPU user+sys s)\n", job.name.c_str(),
              phase.name, results.at(std::string(kCp) + "/" + phase.name).size());
  for (const auto& tool : tools) {
    const Measure m = MedianOf(results, tool.name, phase);
    std::printf("  %-8s wall %8.3f  cpu %8.3f\n", tool.name.c_str(), m.wall, m.cpu);
  }
  const Measure cp = MedianOf(results, kCp, phase);
  const std::string what = job.name + ", " + phase.name + ": ";
  auto wall = [&](const char* tool, double target) {
    if (results.count(tool + std::string("/") + phase.name) == 0)
      return;
    bench::PrintResult("copy run", what + tool + " wall", MedianOf(results, tool, phase).wall, "s",
                       kCp, cp.wall, target);
  };
  const Targets& t = phase.targets;
  wall(kCliOneJob, t.one_job_wall);
  bench::PrintResult("copy run", what + kCliOneJob + " cpu",
                     MedianOf(results, kCliOneJob, phase).cpu, "s", kCp, cp.cpu, t.one_job_cpu);
  wall(kCli, t.default_jobs_wall);
  wall(kWindow, t.window_wall);
}

double CopiesOf(const Job& job) {
  return static_cast<double>(job.files.size() * kDestinationCount);
}

// Microseconds of CPU per copied file, with no target.
void ReportCpuPerCopy(const Job& job, const std::string& label, const Results& results) {
  const std::string what = "CPU per new small copy, " + label + ": ";
  const double cp = MedianOf(results, kCp, kSmallNew).cpu / CopiesOf(job) * 1e6;
  for (const char* tool : {kCliOneJob, kCli}) {
    const double us = MedianOf(results, tool, kSmallNew).cpu / CopiesOf(job) * 1e6;
    bench::PrintResult("copy run", what + tool, us, "us", kCp, cp, 0);
  }
  bench::PrintResult("copy run", what + kCp, cp, "us", "-", 0, 0);
}

const Tool& Named(const std::vector<Tool>& tools, const std::string& name) {
  return *std::find_if(tools.begin(), tools.end(),
                       [&](const Tool& tool) { return tool.name == name; });
}

// The system calls per copy of a tool run once into new folders below root, untimed.
double CallsPerCopy(const Job& job, const Tool& tool, const std::string& root) {
  MakeDirs(root);
  const auto destinations = Destinations(job, root);
  const auto calls = CountSystemCalls(tool.command(job, destinations), root + "/strace-summary");
  const std::string problem = CheckCopies(job, destinations, tool.as_planned);
  if (!problem.empty())
    std::printf("  ! %s under strace: %s\n", tool.name.c_str(), problem.c_str());
  return static_cast<double>(calls) / CopiesOf(job);
}

// duplora-cli with one job on the file items and on the folder items, beside the cp loop
// (which does the same work for both).
void ReportSystemCalls(const Job& files, const Job& folder, const std::vector<Tool>& tools,
                       const std::string& root) {
  const std::string what = "syscalls per new small copy, ";
  if (const std::string problem = StraceProblem(); !problem.empty()) {
    std::printf("\nSystem calls not counted: %s\n", problem.c_str());
    return;
  }
  try {
    const double cp = CallsPerCopy(files, Named(tools, kCp), root + "/cp");
    auto report = [&](const Job& job, const std::string& label, const std::string& folder) {
      const double cli = CallsPerCopy(job, Named(tools, kCliOneJob), root + "/" + folder);
      bench::PrintResultAtMost("copy run", what + label + ": " + kCliOneJob, cli, "calls", kCp, cp,
                               kCallsPerSmallCopy);
    };
    report(files, "file items", "files");
    report(folder, "folder items", "folder");
  } catch (const std::exception& e) {
    std::printf("\nSystem calls not counted: %s\n", e.what());
  }
}

void BenchSmall(const std::string& root, const std::vector<Tool>& tools, int runs) {
  const Job files = MakeSmallJob(root);
  const Results results = Bench(files, {kSmallNew, kSmallReplace}, tools, runs,
                                root + "/runs-files", Removal::kAtTheEnd);
  Report(files, kSmallNew, tools, results);
  Report(files, kSmallReplace, tools, results);
  ReportCpuPerCopy(files, "file items", results);

  const Job folder = AsFolderItem(files, "2000 x 4 KiB, folder items");
  const Results folder_results =
      Bench(folder, {kSmallNew}, tools, runs, root + "/runs-folder", Removal::kAtTheEnd);
  Report(folder, kSmallNew, tools, folder_results);

  ReportSystemCalls(files, folder, tools, root + "/strace");
}

// The large files on the disk, below the run folder, and on a tmpfs.
void BenchLarge(const std::string& root, const std::vector<Tool>& tools, int runs,
                std::size_t mib) {
  Job disk = MakeLargeJob(root + "/large", mib);
  disk.name += " on disk";
  Report(disk, kLargeNew, tools,
         Bench(disk, {kLargeNew}, tools, runs, root + "/large/runs", Removal::kEachRunThenSettle));
  testing::RemoveTree(root + "/large");

  // The source and one tool's copies at a time, with some room to spare.
  const unsigned long long needed = ((1 + kDestinationCount) * 4ull * mib + 64) << 20;
  const std::string problem = TmpfsProblem(kTmpfs, needed);
  if (!problem.empty()) {
    std::printf("\n4 x %zu MiB on tmpfs skipped: %s\n", mib, problem.c_str());
    return;
  }
  const std::string shm = MakeRunFolder("copy-bench", kTmpfs);
  Job tmpfs = MakeLargeJob(shm + "/large", mib);
  tmpfs.name += " on tmpfs";
  Report(tmpfs, kLargeNew, tools,
         Bench(tmpfs, {kLargeNew}, tools, runs, shm + "/runs", Removal::kEachRun));
  testing::RemoveTree(shm);
}

// What --fsync and --verify cost: duplora-cli with one job plain, with each, and the cp
// loop followed by a comparison of every copy, on the small files and on the large ones
// (on the disk, where flushing and reading back cost what they cost).
void BenchChecks(const std::string& root, int runs, std::size_t mib) {
  const char* const kCpCompare = "cp -pR + diff -r";
  const char* const kFsync = "cli -j1 --fsync";
  const char* const kVerify = "cli -j1 --verify";
  const char* const kVerifyJobs = "cli --verify";
  const std::vector<Tool> tools = {CpCompareTool(), CliTool(kCliOneJob, "cli1", {"-j", "1"}),
                                   CliTool(kFsync, "fsync", {"-j", "1", "--fsync"}),
                                   CliTool(kVerify, "verify", {"-j", "1", "--verify"}),
                                   CliTool(kVerifyJobs, "verify-jobs", {"--verify"})};
  const Phase phase{"new", {}};
  for (const bool small : {true, false}) {
    Job job =
        small ? MakeSmallJob(root + "/checks-small") : MakeLargeJob(root + "/checks-large", mib);
    job.name += " on disk, checks";
    const Results results = Bench(job, {phase}, tools, runs, ParentOf(job.source_root) + "/runs",
                                  small ? Removal::kAtTheEnd : Removal::kEachRunThenSettle);
    std::printf("\n%s (median of %d runs; wall s, CPU user+sys s)\n", job.name.c_str(), runs);
    for (const auto& tool : tools) {
      const Measure m = MedianOf(results, tool.name, phase);
      std::printf("  %-18s wall %8.3f  cpu %8.3f\n", tool.name.c_str(), m.wall, m.cpu);
    }
    const std::string what = job.name + ": ";
    const double compare = MedianOf(results, kCpCompare, phase).wall;
    const double plain = MedianOf(results, kCliOneJob, phase).wall;
    for (const char* tool : {kVerify, kVerifyJobs}) {
      bench::PrintResult("copy run", what + tool + " wall", MedianOf(results, tool, phase).wall,
                         "s", kCpCompare, compare, 1.2);
    }
    for (const char* tool : {kFsync, kVerify}) {
      bench::PrintResult("copy run", what + tool + " wall", MedianOf(results, tool, phase).wall,
                         "s", kCliOneJob, plain, 0);
    }
    testing::RemoveTree(ParentOf(job.source_root));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  std::vector<Tool> tools = {CpTool(), CliTool(kCli, "cli", {}),
                             CliTool(kCliOneJob, "cli1", {"-j", "1"})};
  if (options.window)
    tools.push_back(WindowTool(StartWindowSession(argc, argv)));

  const std::string root = MakeRunFolder("copy-bench");
  std::printf("Load average at the start: %s (2 cores)\n", LoadAverage().c_str());
  std::printf("Copy run benchmark in %s: %d interleaved runs per job and phase\n", root.c_str(),
              options.runs);
  std::printf(
      "Every job goes into %d destination folders; cp is `sh -c 'for d; do cp -pR src/. $d; "
      "done'`, cli is duplora-cli with its default jobs (%u processors here), cli -j1 with one; "
      "the folder items job gives src/ as one entry. System calls are counted once by "
      "`strace -f -c` (all processes, divided by the copies).\n",
      kDestinationCount, std::thread::hardware_concurrency());
  if (options.small)
    BenchSmall(root + "/small", tools, options.runs);
  if (options.large)
    BenchLarge(root, tools, options.runs, options.large_mib);
  if (options.checks)
    BenchChecks(root, std::max(2, options.runs / 3), options.large_mib);
  std::printf("\nPeak memory of this program: %.1f MiB\n", PeakMemoryMiB());
  std::printf("Load average at the end: %s (2 cores)\n", LoadAverage().c_str());
  std::fflush(stdout);
  // Removed last, after every timed run: mass deletion slows file creation for a while.
  testing::RemoveTree(root);
  return 0;
}
