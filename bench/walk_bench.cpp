// Walks a generated tree of 100,000 files in 10,000 folders the way "Add All Files In
// Folder" does (the folder walk, then the files of each folder with "*.*") and compares it
// with `find DIR -type f` on the same tree, in one run.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_result.h"
#include "bench_support.h"
#include "fs/file_probes.h"
#include "fs/folder_walk.h"

using namespace duplora;
using namespace duplora::bench;

namespace {

constexpr int kFolders = 10000;  // below the root
constexpr int kFilesPerFolder = 10;
constexpr int kRounds = 15;

void MakeFiles(const std::string& folder) {
  for (int f = 0; f < kFilesPerFolder; ++f) {
    const std::string file = folder + "/file" + std::to_string(f) + ".dat";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
      throw std::runtime_error("cannot create " + file);
    ::close(fd);
  }
}

// Three levels: 20 folders, 20 in each, and the rest (9,580) spread over the 400 below.
std::vector<std::string> MakeTree(const std::string& root) {
  std::vector<std::string> made;
  const auto make = [&](const std::string& folder) {
    if (::mkdir(folder.c_str(), 0755) != 0)
      throw std::runtime_error("cannot make " + folder);
    MakeFiles(folder);
    made.push_back(folder);
  };
  std::vector<std::string> level2;
  for (int a = 0; a < 20; ++a) {
    const std::string pa = root + "/dir" + std::to_string(a);
    make(pa);
    for (int b = 0; b < 20; ++b) {
      const std::string pb = pa + "/sub" + std::to_string(b);
      make(pb);
      level2.push_back(pb);
    }
  }
  int remaining = kFolders - static_cast<int>(made.size());
  for (std::size_t i = 0; i < level2.size(); ++i) {
    const int here = remaining / static_cast<int>(level2.size() - i);
    for (int c = 0; c < here; ++c)
      make(level2[i] + "/leaf" + std::to_string(c));
    remaining -= here;
  }
  return made;
}

struct WalkResult {
  std::size_t folders = 0;
  std::size_t files = 0;
};

WalkResult WalkAndList(NullUi& ui, const std::string& root) {
  std::vector<std::string> folders = {root + "/"};
  AddFolder::GetSubDirectories2016(ui, folders, true);
  WalkResult result;
  result.folders = folders.size();
  for (const auto& folder : folders) {
    result.files += AddFolder::GetFilesInFolder(folder, "*.*").size() - 1;
  }
  return result;
}

}  // namespace

int main() {
  ScratchDir scratch("duplora-bench-walk");
  const std::string root = scratch.path() + "/tree";
  ::mkdir(root.c_str(), 0755);
  std::printf("making %d folders with %d files each under %s ...\n", kFolders, kFilesPerFolder,
              root.c_str());
  std::fflush(stdout);
  const double make_time = Seconds([&] { MakeTree(root); });
  std::printf("made in %.1f s\n", make_time);
  ::sync();  // let the new files reach the disk before anything is timed

  NullUi ui;
  const WalkResult check = WalkAndList(ui, root);
  const std::string found = FirstLineOf("find '" + root + "' -type f | wc -l");
  std::printf("walk found %zu folders (root included) and %zu files; find found %s files\n",
              check.folders, check.files, found.c_str());
  RunQuietly({"find", root, "-type", "f"});  // warm both the same way

  std::vector<double> ours, theirs;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(Seconds([&] { WalkAndList(ui, root); }));
    theirs.push_back(Seconds([&] { RunQuietly({"find", root, "-type", "f"}); }));
  }
  const double ours_median = Median(ours);
  const double find_median = Median(theirs);
  std::printf("walk + file listing: median %.3f s over %d rounds\n", ours_median, kRounds);
  std::printf("find DIR -type f:    median %.3f s over %d rounds\n", find_median, kRounds);
  std::printf("ratio: %.2f x find (target: at most 2 x)\n", ours_median / find_median);
  PrintResult("folder walk", "walk + file listing", ours_median, "s", "find DIR -type f",
              find_median, 2.0);
  if (ui.boxes != 0)
    std::printf("warning boxes shown: %d\n", ui.boxes);
  return 0;
}
