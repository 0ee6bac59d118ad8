// The copy run against a shell loop of `cp -pR`, on many small files and on a few large
// ones, into new destination folders and again over the files already there: the engine
// alone, the window's run (offscreen), duplora-cli with its default jobs and with one, and
// a shell loop of `rsync -a` beside them. Every run writes into a folder of its own; runs
// of the tools take turns.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_result.h"
#include "copy/copy_item.h"
#include "copy/copy_plan.h"
#include "copy_bench_support.h"
#include "copy_run_tools.h"
#include "support/temp_dir.h"

using namespace duplora;
using namespace duplora::copybench;

namespace {

struct Options {
  int runs = 10;
  bool small = true;
  bool large = true;
  bool window = true;
  bool cli = true;
  bool rsync = true;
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
    else if (a == "--no-cli")
      o.cli = false;
    else if (a == "--no-rsync")
      o.rsync = false;
    else if (a == "--large-mib" && i + 1 < argc)
      o.large_mib = std::strtoul(argv[++i], nullptr, 10);
    else {
      std::fprintf(stderr,
                   "usage: %s [--runs N] [--small-only|--large-only] [--no-window] [--no-cli] "
                   "[--no-rsync] [--large-mib N]\n",
                   argv[0]);
      std::exit(2);
    }
  }
  return o;
}

// The target ratio to cp of a tool's wall time on the small or the large files.
double WallTarget(const std::string& tool, bool small) {
  if (tool == "engine")
    return small ? 1.3 : 1.05;
  if (tool == "window")
    return small ? 1.5 : 1.1;
  if (tool == "cli")
    return small ? 0.9 : 1.05;
  if (tool == "cli -j1")
    return small ? 1.3 : 1.05;
  return 0;
}

void Report(const Job& job, const std::vector<Tool>& tools,
            const std::map<std::string, std::vector<Measure>>& runs, const char* phase,
            bool small) {
  const Measure cp = Median(runs.at(std::string("cp -pR/") + phase));
  std::printf("\n%s, %s (median of %zu runs; wall s, CPU user+sys s)\n", job.name.c_str(), phase,
              runs.at(std::string("cp -pR/") + phase).size());
  for (const auto& tool : tools) {
    const Measure m = Median(runs.at(tool.name + "/" + phase));
    const double target = WallTarget(tool.name, small);
    const bool ours = target > 0;
    std::printf("  %-8s wall %8.3f  cpu %8.3f   wall %s cp", tool.name.c_str(), m.wall, m.cpu,
                Ratio(m.wall, cp.wall).c_str());
    if (ours)
      std::printf(" (target <= %.2fx)", target);
    std::printf("  cpu %s cp%s\n", Ratio(m.cpu, cp.cpu).c_str(), ours ? " (target <= 1.30x)" : "");
    if (tool.name == "cp -pR")
      continue;
    const std::string what = job.name + ", " + phase + ", " + tool.name;
    bench::PrintResult("copy run", what + " wall", m.wall, "s", "cp -pR", cp.wall, target);
    bench::PrintResult("copy run", what + " cpu", m.cpu, "s", "cp -pR", cp.cpu, ours ? 1.3 : 0);
  }
}

void Bench(const Job& job, const std::vector<Tool>& tools, int runs, bool small) {
  // Few large files: their removal is cheap, so each round's are removed after it.
  const bool delete_each_round = !small;
  std::map<std::string, std::vector<Measure>> results;
  const std::string runs_root = ParentOf(job.source_root) + "/runs";
  for (int r = 0; r < runs; ++r) {
    std::vector<std::string> round_roots;
    for (std::size_t t = 0; t < tools.size(); ++t) {
      const Tool& tool = tools[(t + static_cast<std::size_t>(r)) % tools.size()];
      const std::string root = runs_root + "/r" + std::to_string(r) + "-" + tool.folder;
      round_roots.push_back(root);
      MakeDirs(root);
      const auto destinations = Destinations(root);
      for (const char* phase : {"new", "replace"}) {
        SyncDisks();
        const Measure m = tool.run(job, destinations);
        results[tool.name + "/" + phase].push_back(m);
        const std::string problem = CheckCopies(job, destinations);
        if (!problem.empty())
          std::printf("  ! %s %s: %s\n", tool.name.c_str(), phase, problem.c_str());
      }
    }
    std::fprintf(stderr, "  %s: round %d of %d done\n", job.name.c_str(), r + 1, runs);
    if (delete_each_round) {
      // Wait for the removal to settle before the next round.
      for (const auto& root : round_roots)
        testing::RemoveTree(root);
      SyncDisks();
      sleep(2);
    }
  }
  Report(job, tools, results, "new", small);
  Report(job, tools, results, "replace", small);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  std::vector<Tool> tools = {EngineTool(), CpTool()};
  if (options.window)
    tools.push_back(WindowTool(StartWindowSession(argc, argv)));
  if (options.cli) {
    tools.push_back(CliTool("cli", "cli", {}));
    tools.push_back(CliTool("cli -j1", "cli1", {"-j", "1"}));
  }
  if (options.rsync)
    tools.push_back(RsyncTool());

  const std::string root = MakeRunFolder("copy-bench");
  std::printf("Load average at the start: %s (2 cores)\n", LoadAverage().c_str());
  std::printf("Copy run benchmark in %s: %d interleaved runs per job and phase\n", root.c_str(),
              options.runs);
  std::printf(
      "Every planned item goes into 5 destination folders; cp is `sh -c 'for d; do cp -pR src/. "
      "$d; done'`, rsync the same loop of `rsync -a src/ $d/` (which, replacing, finds every "
      "file up to date and copies nothing); cli is duplora-cli with its default jobs (%u "
      "processors here), cli -j1 with one.\n",
      std::thread::hardware_concurrency());
  if (options.small) {
    const Job job = MakeSmallJob(root + "/small");
    Bench(job, tools, options.runs, true);
  }
  if (options.large) {
    const Job job = MakeLargeJob(root + "/large", options.large_mib);
    Bench(job, tools, options.runs, false);
  }
  std::printf("\nPeak memory of this program: %.1f MiB\n", PeakMemoryMiB());
  std::printf("Load average at the end: %s (2 cores)\n", LoadAverage().c_str());
  std::fflush(stdout);
  // Removed last, after every timed run: mass deletion slows file creation for a while.
  testing::RemoveTree(root);
  return 0;
}
