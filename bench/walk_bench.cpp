// Lists the files of a generated tree of 100,000 files in 10,000 folders the way "Add All
// Files In Folder" does (AddFolderTreeFiles with "*.*": the folder walk, each folder's files
// taken from the listing the walk reads, full paths) and compares it with
// `find DIR -type f` on the same tree, in one run. Also shown, without a target: the walk
// followed by a second listing of every folder with GetFilesInFolder.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_result.h"
#include "bench_support.h"
#include "fs/file_probes.h"
#include "fs/folder_tree_files.h"
#include "fs/folder_walk.h"
#include "support/quiet_ui.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

using namespace duplora;
using namespace duplora::bench;
using duplora::testing::QuietUi;

namespace {

constexpr int kFolders = 10000;  // below the root
constexpr int kFilesPerFolder = 10;
constexpr int kRounds = 15;

constexpr double kTargetRatio = 1.25;

struct WalkResult {
  std::size_t folders = 0;
  std::size_t files = 0;
};

WalkResult WalkAndList(QuietUi& ui, const std::string& root) {
  std::vector<std::string> folders = {root + "/"};
  AddFolder::GetSubDirectories2016(ui, folders, true);
  WalkResult result;
  result.folders = folders.size();
  for (const auto& folder : folders) {
    result.files += AddFolder::GetFilesInFolder(folder, "*.*").size() - 1;
  }
  return result;
}

void TreeFiles(QuietUi& ui, const std::string& root, std::vector<std::string>& entries) {
  AddFolder::AddFolderTreeFiles(ui, root, "*.*", entries);
}

}  // namespace

int main() {
  const testing::TempDir scratch("duplora-bench-walk");
  const std::string root = scratch / "tree";
  std::printf("making %d folders with %d files each under %s ...\n", kFolders, kFilesPerFolder,
              root.c_str());
  std::fflush(stdout);
  const double make_time =
      Seconds([&] { testing::MakeFolderTree(root, kFolders, kFilesPerFolder); });
  std::printf("made in %.1f s\n", make_time);
  ::sync();  // let the new files reach the disk before anything is timed

  QuietUi ui;
  const WalkResult check = WalkAndList(ui, root);
  std::vector<std::string> entries;
  TreeFiles(ui, root, entries);
  const std::size_t listed = entries.size();
  entries = {};
  const std::string found = FirstLineOf("find '" + root + "' -type f | wc -l");
  std::printf(
      "walk found %zu folders (root included) and %zu files, the tree listing %zu; find found "
      "%s files\n",
      check.folders, check.files, listed, found.c_str());
  RunQuietly({"find", root, "-type", "f"});  // warm both the same way

  std::vector<double> ours, twice, theirs;
  for (int round = 0; round < kRounds; ++round) {
    // Only the listing is timed, not giving the entries back afterwards.
    ours.push_back(Seconds([&] { TreeFiles(ui, root, entries); }));
    entries = {};
    twice.push_back(Seconds([&] { WalkAndList(ui, root); }));
    theirs.push_back(Seconds([&] { RunQuietly({"find", root, "-type", "f"}); }));
  }
  const double ours_median = Median(ours);
  const double twice_median = Median(twice);
  const double find_median = Median(theirs);
  std::printf("tree file listing:   median %.3f s over %d rounds\n", ours_median, kRounds);
  std::printf("walk, then listings: median %.3f s over %d rounds\n", twice_median, kRounds);
  std::printf("find DIR -type f:    median %.3f s over %d rounds\n", find_median, kRounds);
  std::printf("ratio: %.2f x find (target: at most %.2f x)\n", ours_median / find_median,
              kTargetRatio);
  PrintResult("folder walk", "Add All Files In Folder (AddFolderTreeFiles)", ours_median, "s",
              "find DIR -type f", find_median, kTargetRatio);
  PrintResult("folder walk", "walk, then GetFilesInFolder per folder", twice_median, "s",
              "find DIR -type f", find_median, 0);
  if (!ui.boxes.empty())
    std::printf("warning boxes shown: %zu\n", ui.boxes.size());
  for (const auto& box : ui.boxes)
    std::fprintf(stderr, "box: %s\n", box.c_str());
  return 0;
}
