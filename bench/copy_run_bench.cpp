// The copy run against a shell loop of `cp -pR`, on many small files and on a few large
// ones, into new destination folders and again over the files already there. Every run
// writes into a folder of its own; runs of the tools take turns.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "copy/copy_item.h"
#include "copy/copy_plan.h"
#include "copy_bench_support.h"
#include "copy_run_tools.h"

using namespace duplora;
using namespace duplora::copybench;

namespace {

struct Options {
  int runs = 10;
  bool small = true;
  bool large = true;
  bool window = true;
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
    else if (a == "--large-mib" && i + 1 < argc)
      o.large_mib = std::strtoul(argv[++i], nullptr, 10);
    else {
      std::fprintf(stderr,
                   "usage: %s [--runs N] [--small-only|--large-only] [--no-window] "
                   "[--large-mib N]\n",
                   argv[0]);
      std::exit(2);
    }
  }
  return o;
}

Job MakeSmallJob(const std::string& root) {
  Job job{"2000 x 4 KiB in 20 folders", root + "/src", {}, "1", 2000ull * 4096};
  for (int f = 0; f < 20; ++f) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "/f%02d", f);
    MakeDirs(job.source_root + folder);
    for (int i = 0; i < 100; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/file_%03d.bin", i);
      const std::string path = job.source_root + folder + name;
      WriteRandomFile(path, 4096, static_cast<unsigned>(f * 1000 + i));
      job.sources.push_back(path);
    }
  }
  return job;
}

Job MakeLargeJob(const std::string& root, std::size_t mib) {
  Job job{"4 x " + std::to_string(mib) + " MiB", root + "/src", {}, "0", 4ull * mib << 20};
  MakeDirs(job.source_root);
  for (int i = 0; i < 4; ++i) {
    const std::string path = job.source_root + "/big_" + std::to_string(i) + ".bin";
    WriteRandomFile(path, mib << 20, static_cast<unsigned>(77 + i));
    job.sources.push_back(path);
  }
  return job;
}

std::vector<std::string> Destinations(const std::string& root) {
  std::vector<std::string> out;
  for (int d = 1; d <= 5; ++d)
    out.push_back(root + "/d" + std::to_string(d));
  return out;
}

void Report(const Job& job, const std::vector<Tool>& tools,
            const std::map<std::string, std::vector<Measure>>& runs, const char* phase,
            double small_target, double window_target) {
  const Measure cp = Median(runs.at(std::string("cp -pR/") + phase));
  std::printf("\n%s, %s (median of %zu runs; wall s, CPU user+sys s)\n", job.name.c_str(), phase,
              runs.at(std::string("cp -pR/") + phase).size());
  for (const auto& tool : tools) {
    const Measure m = Median(runs.at(tool.name + "/" + phase));
    const double target = tool.name == "engine"   ? small_target
                          : tool.name == "window" ? window_target
                                                  : 1;
    std::printf("  %-8s wall %8.3f  cpu %8.3f   wall %s cp (target <= %.2fx)  cpu %s cp%s\n",
                tool.name.c_str(), m.wall, m.cpu, Ratio(m.wall, cp.wall).c_str(), target,
                Ratio(m.cpu, cp.cpu).c_str(), tool.name == "cp -pR" ? "" : " (target <= 1.30x)");
  }
}

void Bench(const Job& job, const std::vector<Tool>& tools, int runs, bool delete_each_round,
           double engine_target, double window_target) {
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
      // Few large files: their removal is cheap; wait for it to settle before the next round.
      for (const auto& root : round_roots)
        RemoveTree(root);
      SyncDisks();
      sleep(2);
    }
  }
  Report(job, tools, results, "new", engine_target, window_target);
  Report(job, tools, results, "replace", engine_target, window_target);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  std::vector<Tool> tools = {EngineTool(), CpTool()};
  if (options.window)
    tools.push_back(WindowTool(StartWindowSession(argc, argv)));

  const std::string root = MakeRunFolder("copy-bench");
  std::printf("Load average at the start: %s (2 cores)\n", LoadAverage().c_str());
  std::printf("Copy run benchmark in %s: %d interleaved runs per job and phase\n", root.c_str(),
              options.runs);
  std::printf(
      "Every planned item goes into 5 destination folders; cp is `sh -c 'for d; do cp -pR src/. "
      "$d; done'`.\n");
  if (options.small) {
    const Job job = MakeSmallJob(root + "/small");
    Bench(job, tools, options.runs, false, 1.3, 1.5);
  }
  if (options.large) {
    const Job job = MakeLargeJob(root + "/large", options.large_mib);
    Bench(job, tools, options.runs, true, 1.05, 1.1);
  }
  std::printf("\nPeak memory of this program: %.1f MiB\n", PeakMemoryMiB());
  std::printf("Load average at the end: %s (2 cores)\n", LoadAverage().c_str());
  std::fflush(stdout);
  // Removed last, after every timed run: mass deletion slows file creation for a while.
  RemoveTree(root);
  return 0;
}
