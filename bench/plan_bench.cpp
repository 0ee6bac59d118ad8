// The copy plan of a big job, rebuilt: 100,000 sources into 10 destinations with the
// duplicate option on, a million planned copies. A keystroke in the real window's levels
// box until the summary text box shows the new plan, with the peak memory; "Copy Summary
// To Clipboard"; the engine's rebuild alone; duplora-cli printing the plan. The keystrokes
// alternate between "1" (one folder level kept) and "" (none kept, so every name that
// occurs twice is renamed). Beside them, the build that searches every earlier destination
// for a duplicate, on a smaller job (20,000 x 5: it takes time in the square of the pairs).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_result.h"
#include "copy/copy_plan.h"
#include "copy_bench_support.h"
#include "plan_window.h"
#include "support/literal_plan.h"

using namespace duplora;
using namespace duplora::copybench;

namespace {

struct Input {
  std::vector<std::string> sources;
  std::vector<std::string> destinations;
};

Input MakeInput(int sources, int destinations) {
  Input in;
  char path[128];
  for (int i = 0; i < sources; ++i) {
    // Albums of 200 pictures; every picture name occurs in two albums.
    std::snprintf(path, sizeof path, "/home/user/Pictures/2023/album_%03d/IMG_%05d.jpg", i / 200,
                  i % (sources / 2));
    in.sources.push_back(path);
  }
  for (int d = 1; d <= destinations; ++d)
    in.destinations.push_back("/media/backup" + std::to_string(d) + "/photos");
  return in;
}

// One rebuild as the window makes it: the summary in the memory of the last one.
std::size_t Rebuild(const Input& in, const std::string& preserve, Copy::Summary& summary) {
  Copy::BuildSummary({in.sources, in.destinations, preserve, true, PathStyle::Posix}, summary);
  return summary.text.size();
}

// duplora-cli printing the plan of the lists (files, one entry a line) to /dev/null: the
// wall time and the peak memory of the process.
struct CliRun {
  double seconds = 0;
  double peak_mib = 0;
};
CliRun TimeCliPlan(const std::string& sources, const std::string& destinations) {
  std::fflush(stdout);  // or the child would write it again
  const double t0 = Now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    ::execl(DUPLORA_CLI_PATH, DUPLORA_CLI_PATH, "-n", "-q", "-r", "--no-progress", "-p", "1", "-S",
            sources.c_str(), "-D", destinations.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  CliRun run{Now() - t0, static_cast<double>(usage.ru_maxrss) / 1024.0};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::printf("  ! duplora-cli -n ended with status %d\n", status);
  return run;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& line : lines)
    out << line << '\n';
}

// The same with the plan built the slow way, raw items turned afterwards.
std::size_t LiteralRebuild(const Input& in, const std::string& preserve) {
  const Copy::PlanInputs inputs{in.sources, in.destinations, preserve, true, PathStyle::Posix};
  std::vector<std::string> items = testing::LiteralCorrelateListviews(inputs);
  Copy::RawItemsToSummaryItems(inputs, items);
  return Copy::SummaryText(items).size();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  int literal_runs = 1;
  bool window = true;
  bool engine = true;
  int sources = 100000;
  int destinations = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--sources" && i + 1 < argc)
      sources = std::atoi(argv[++i]);
    else if (a == "--destinations" && i + 1 < argc)
      destinations = std::atoi(argv[++i]);
    else if (a == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (a == "--literal-runs" && i + 1 < argc)
      literal_runs = std::atoi(argv[++i]);
    else if (a == "--no-window")
      window = false;
    else if (a == "--window-only")
      engine = false;
  }
  Input in = MakeInput(sources, destinations);
  const std::string pairs = std::to_string(sources) + " x " + std::to_string(destinations);
  std::printf("Load average at the start: %s (2 cores)\n", LoadAverage().c_str());
  std::printf("Plan rebuild: %zu sources x %zu destinations, duplicate option on\n",
              in.sources.size(), in.destinations.size());

  // First, while this process is small: a child's peak memory counts what it shared of
  // its parent until it started the program.
  {
    char folder[] = "/tmp/duplora-plan-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
      return 1;
    const std::string source_list = std::string(folder) + "/sources.txt";
    const std::string destination_list = std::string(folder) + "/destinations.txt";
    WriteLines(source_list, in.sources);
    WriteLines(destination_list, in.destinations);
    std::vector<double> seconds;
    double peak = 0;
    for (int r = 0; r < std::max(3, runs / 2); ++r) {
      const CliRun run = TimeCliPlan(source_list, destination_list);
      seconds.push_back(run.seconds);
      peak = std::max(peak, run.peak_mib);
    }
    ::unlink(source_list.c_str());
    ::unlink(destination_list.c_str());
    ::rmdir(folder);
    std::printf(
        "  duplora-cli -n (lists from files, printed to /dev/null): median %.3f s, "
        "peak %.1f MiB\n",
        Median(seconds), peak);
    bench::PrintResult("plan", "duplora-cli -n, " + pairs + " pairs", Median(seconds), "s",
                       "budget", 0.5, 1.0);
    bench::PrintResult("plan", "duplora-cli -n peak memory, " + pairs + " pairs", peak, "MiB",
                       "budget", 200, 1.0);
  }

  if (window) {
    Input lists = MakeInput(sources, destinations);
    in = {};  // made again afterwards: the window's peak memory is the window's own
    const WindowKeystrokes w = TimeWindowKeystrokes(argc, argv, std::move(lists.sources),
                                                    std::move(lists.destinations), runs);
    in = MakeInput(sources, destinations);
    std::printf(
        "  window keystroke in Text1 until Text4 shows the new plan: median %.1f ms "
        "(\"1\" %.1f ms, \"\" %.1f ms; %d keystrokes)\n",
        w.median_ms, w.median_one_ms, w.median_none_ms, runs);
    std::printf("  peak memory after the window keystrokes: %.1f MiB\n", w.peak_mib);
    std::printf("  Copy Summary To Clipboard: median %.1f ms\n", w.clipboard_ms);
    bench::PrintResult("plan", "window keystroke, " + pairs + " pairs", w.median_ms, "ms", "budget",
                       1000, 1.0);
    bench::PrintResult("plan", "window peak memory, " + pairs + " pairs", w.peak_mib, "MiB",
                       "budget", 250, 1.0);
    bench::PrintResult("plan", "Copy Summary To Clipboard, " + pairs + " pairs", w.clipboard_ms,
                       "ms", "budget", 500, 1.0);
  }
  if (!engine) {
    std::printf("Load average at the end: %s\n", LoadAverage().c_str());
    return 0;
  }

  const char* keys[] = {"1", ""};
  {
    Copy::Summary summary;
    std::vector<double> fast[2];
    for (int r = 0; r < runs; ++r) {
      const int k = r % 2;
      const double t0 = Now();
      Rebuild(in, keys[k], summary);
      fast[k].push_back((Now() - t0) * 1000);
    }
    std::vector<double> all = fast[0];
    all.insert(all.end(), fast[1].begin(), fast[1].end());
    std::printf(
        "  engine rebuild (the summary, items and text): median %.1f ms (\"1\" %.1f ms, "
        "\"\" %.1f ms)\n",
        Median(all), Median(fast[0]), Median(fast[1]));
    bench::PrintResult("plan", "engine rebuild, " + pairs + " pairs", Median(all), "ms", "budget",
                       350, 1.0);
  }

  if (literal_runs > 0) {
    const Input small = MakeInput(20000, 5);
    Copy::Summary summary;
    std::vector<double> fast;
    std::vector<double> slow;
    for (int r = 0; r < 2 * literal_runs; ++r) {
      const char* key = keys[r % 2];
      double t0 = Now();
      Rebuild(small, key, summary);
      fast.push_back((Now() - t0) * 1000);
      t0 = Now();
      LiteralRebuild(small, key);
      slow.push_back((Now() - t0) * 1000);
      std::fprintf(stderr, "  literal build %d of %d done\n", r + 1, 2 * literal_runs);
    }
    std::printf(
        "  20,000 x 5: engine rebuild %.1f ms, literal build (linear duplicate "
        "search) %.1f ms\n",
        Median(fast), Median(slow));
    bench::PrintResult("plan", "engine rebuild, 20000 x 5 pairs", Median(fast), "ms",
                       "literal linear-search build", Median(slow), 0);
  }
  std::printf("Load average at the end: %s\n", LoadAverage().c_str());
  return 0;
}
