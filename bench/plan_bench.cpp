// Rebuilding the copy plan and its text on a keystroke in the levels box: 20,000 sources
// and 5 destinations with the duplicate option on, so 100,000 planned copies. The
// keystrokes alternate between "1" (one folder level kept) and "" (none kept, so every
// name that occurs twice is renamed). Beside it, the build that searches every earlier
// destination for a duplicate, on the same input.
#include <cstdio>
#include <cstdlib>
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

Input MakeInput() {
  Input in;
  char path[128];
  for (int i = 0; i < 20000; ++i) {
    // 100 albums of 200 pictures; every picture name occurs in two albums.
    std::snprintf(path, sizeof path, "/home/user/Pictures/2023/album_%03d/IMG_%05d.jpg", i / 200,
                  i % 10000);
    in.sources.push_back(path);
  }
  for (int d = 1; d <= 5; ++d)
    in.destinations.push_back("/media/backup" + std::to_string(d) + "/photos");
  return in;
}

// One rebuild as the window makes it: the item texts and the summary text.
std::size_t Rebuild(const Input& in, const std::string& preserve) {
  const std::vector<std::string> items =
      Copy::SummaryItems({in.sources, in.destinations, preserve, true, PathStyle::Posix});
  return Copy::SummaryText(items).size();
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
  int runs = 21;
  int literal_runs = 1;
  bool window = true;
  bool engine = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (a == "--literal-runs" && i + 1 < argc)
      literal_runs = std::atoi(argv[++i]);
    else if (a == "--no-window")
      window = false;
    else if (a == "--window-only")
      engine = false;
  }
  const Input in = MakeInput();
  std::printf("Load average at the start: %s (2 cores)\n", LoadAverage().c_str());
  const char* keys[] = {"1", ""};
  std::printf("Plan rebuild on a keystroke: %zu sources x %zu destinations, duplicate option on\n",
              in.sources.size(), in.destinations.size());

  double window_median = 0;
  if (window) {
    const WindowKeystrokes w = TimeWindowKeystrokes(argc, argv, in.sources, in.destinations, runs);
    window_median = w.median_ms;
    std::printf(
        "  window keystroke in Text1 until Text4 shows the new plan: median %.1f ms "
        "(\"1\" %.1f ms, \"\" %.1f ms; %d keystrokes; target < 100 ms)\n",
        w.median_ms, w.median_one_ms, w.median_none_ms, runs);
    std::printf("  peak memory after the window keystrokes: %.1f MiB (target < 300 MiB)\n",
                PeakMemoryMiB());
    bench::PrintResult("plan", "window keystroke, 100,000 pairs", w.median_ms, "ms", "budget", 100,
                       1.0);
    bench::PrintResult("plan", "peak memory after keystrokes", PeakMemoryMiB(), "MiB", "budget",
                       300, 1.0);
  }
  if (!engine) {
    std::printf("Load average at the end: %s\n", LoadAverage().c_str());
    return 0;
  }

  std::vector<double> fast[2];
  for (int r = 0; r < runs; ++r) {
    const int k = r % 2;
    const double t0 = Now();
    Rebuild(in, keys[k]);
    fast[k].push_back((Now() - t0) * 1000);
  }
  std::vector<double> all = fast[0];
  all.insert(all.end(), fast[1].begin(), fast[1].end());
  const double fast_median = Median(all);
  std::printf(
      "  engine rebuild (plan, item texts, summary text): median %.1f ms (\"1\" %.1f ms, "
      "\"\" %.1f ms)\n",
      fast_median, Median(fast[0]), Median(fast[1]));
  std::printf("  peak memory: %.1f MiB\n", PeakMemoryMiB());

  std::vector<double> slow[2];
  for (int r = 0; r < 2 * literal_runs; ++r) {
    const int k = r % 2;
    const double t0 = Now();
    LiteralRebuild(in, keys[k]);
    slow[k].push_back((Now() - t0) * 1000);
    std::fprintf(stderr, "  literal build %d of %d done\n", r + 1, 2 * literal_runs);
  }
  std::vector<double> slow_all = slow[0];
  slow_all.insert(slow_all.end(), slow[1].begin(), slow[1].end());
  const double slow_median = Median(slow_all);
  std::printf(
      "  literal build (linear duplicate search): median %.1f ms (\"1\" %.1f ms, \"\" %.1f "
      "ms; %d of each)\n",
      slow_median, Median(slow[0]), Median(slow[1]), literal_runs);
  std::printf("  engine rebuild is %.0fx faster than the literal build\n",
              slow_median / fast_median);
  bench::PrintResult("plan", "engine rebuild, 100,000 pairs", fast_median, "ms",
                     "literal linear-search build", slow_median, 0);
  if (window) {
    std::printf("  window keystroke is %.0fx faster than the literal build alone\n",
                slow_median / window_median);
  }
  std::printf("Load average at the end: %s\n", LoadAverage().c_str());
  return 0;
}
