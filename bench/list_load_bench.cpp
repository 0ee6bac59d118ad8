// Loads a generated text list of 1,000,000 paths the way "Load List Of Files From Text File"
// does and compares it with `wc -l` on the same file, in one run.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_result.h"
#include "bench_support.h"
#include "fs/list_loader.h"
#include "support/quiet_ui.h"
#include "support/temp_dir.h"

using namespace duplora;
using namespace duplora::bench;

namespace {

constexpr int kLines = 1000000;
constexpr int kRounds = 15;

void MakeList(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::string line;
  for (int i = 0; i < kLines; ++i) {
    line = "/home/user/Projects/folder" + std::to_string(i % 997) + "/sub" +
           std::to_string(i % 31) + "/file" + std::to_string(i) + ".txt\r\n";
    out << line;
  }
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main() {
  const testing::TempDir scratch("duplora-bench-list");
  const std::string path = scratch / "list.txt";
  MakeList(path);
  ::sync();  // let the new files reach the disk before anything is timed
  std::printf("list of %d lines, %s bytes: %s\n", kLines,
              FirstLineOf("stat -c %s '" + path + "'").c_str(), path.c_str());

  testing::QuietUi ui;
  std::vector<std::string> check;
  RFTSFSO::LoadListFromTextFile(ui, check, path);
  std::printf("loaded %zu entries; wc -l counts %s\n", check.size(),
              FirstLineOf("wc -l < '" + path + "'").c_str());
  check = {};
  RunQuietly({"wc", "-l", path});

  std::vector<double> ours, theirs;
  for (int round = 0; round < kRounds; ++round) {
    // Only the load is timed, not giving the entries back afterwards.
    std::vector<std::string> list;
    ours.push_back(Seconds([&] { RFTSFSO::LoadListFromTextFile(ui, list, path); }));
    list = {};
    theirs.push_back(Seconds([&] { RunQuietly({"wc", "-l", path}); }));
  }
  const double ours_median = Median(ours);
  const double wc_median = Median(theirs);
  std::printf("list load: median %.3f s over %d rounds\n", ours_median, kRounds);
  std::printf("wc -l:     median %.3f s over %d rounds\n", wc_median, kRounds);
  std::printf("ratio: %.2f x wc -l (target: at most 3 x)\n", ours_median / wc_median);
  PrintResult("list load", "text list load", ours_median, "s", "wc -l", wc_median, 3.0);
  for (const auto& box : ui.boxes)
    std::fprintf(stderr, "box: %s\n", box.c_str());
  return 0;
}
