// Pattern files and made trees: the copy tests compare against them and the benchmarks
// quote their sizes, so they must be what they say.
#include "support/tree_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace duplora::testing {
namespace {

namespace fs = std::filesystem;

// Equal to the generator's piece size, so sizes around it test piece boundaries.
constexpr std::size_t kMiB = 1u << 20;

// 7, 8 and 9 sit around one 8-byte word, kMiB - 1 to kMiB + 1 around one piece, and 2 MiB + 13
// spans three pieces and ends mid-word.
TEST(WritePatternFile, HoldsThePatternAtEverySizeAroundItsPieces) {
  const TempDir tmp;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8},
                                 std::size_t{9}, kMiB - 1, kMiB, kMiB + 1, 2 * kMiB + 13}) {
    SCOPED_TRACE(size);
    // The same path is reused, so each size also checks that a shorter write replaces the longer
    // previous file.
    const std::string path = WritePatternFile(tmp / "f.bin", size, 7);
    EXPECT_EQ(path, tmp / "f.bin");
    EXPECT_EQ(ReadFile(path), PatternBytes(size, 7));
    EXPECT_TRUE(HoldsPattern(path, size, 7));
    // A size one larger fails on the length check before any bytes are compared.
    EXPECT_FALSE(HoldsPattern(path, size + 1, 7));
    if (size > 0) {
      // An empty file holds the pattern of every seed, so the other-seed check runs only when
      // there are bytes.
      EXPECT_FALSE(HoldsPattern(path, size, 8));
    }
  }
}

// A copy that repeats or moves a block, or takes another file's bytes, is seen only when
// no two words of the pattern are alike, within a file or between seeds.
TEST(PatternBytes, NoEightByteWordComesTwice) {
  std::vector<std::uint64_t> words;
  // Two seeds of 2 MiB give 524,288 words; a repeat within a file or across the seeds would show
  // as equal neighbours after sorting.
  for (const std::uint32_t seed : {1u, 2u}) {
    const std::string bytes = PatternBytes(2 * kMiB, seed);
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i, 8);
      words.push_back(word);
    }
  }
  std::sort(words.begin(), words.end());
  EXPECT_EQ(std::adjacent_find(words.begin(), words.end()), words.end());
}

TEST(MakeFiles, NamesSortInNumberOrderAndEachFileHoldsItsOwnPattern) {
  struct Case {
    int count;
    std::size_t size;
    std::vector<std::string> first_names;
  };
  // Count 10 still needs one digit, 11 needs two and 101 three; count 0 makes nothing and lists no
  // names.
  const std::vector<Case> cases = {
      {0, 0, {}},
      {1, 5, {"file0.dat"}},
      {10, 0, {"file0.dat", "file1.dat", "file2.dat"}},
      {11, 100, {"file00.dat", "file01.dat", "file02.dat"}},
      {101, 3, {"file000.dat", "file001.dat", "file002.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const TempDir tmp;
    const std::vector<std::string> made = MakeFiles(tmp.path(), c.count, c.size, 40);
    ASSERT_EQ(made.size(), static_cast<std::size_t>(c.count));
    std::vector<std::string> names;
    // Directory listing order is unspecified, so the names are sorted before they are matched
    // against the answered paths.
    for (const auto& entry : fs::directory_iterator(tmp.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (std::size_t k = 0; k < made.size(); ++k) {
      // The k-th answered path must equal the k-th name in sorted order, which holds only if
      // padding makes name order match number order.
      EXPECT_EQ(made[k], tmp / names[k]);
      EXPECT_TRUE(HoldsPattern(made[k], c.size, 40 + static_cast<std::uint32_t>(k))) << made[k];
    }
    // Only the first three names are compared, or fewer when fewer were made.
    names.resize(std::min(names.size(), c.first_names.size()));
    EXPECT_EQ(names, c.first_names);
  }
}

// Counts the entries of a folder that are not folders, which here are the made files.
int FilesIn(const fs::path& folder) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    files += entry.is_directory() ? 0 : 1;
  return files;
}

TEST(MakeFolderTree, MakesTheFoldersAndFilesAskedForInThreeLevels) {
  struct Case {
    int folders;
    int files_per_folder;
    int fan_out;
    std::map<int, int> folders_per_level;  // depth below the root: count
  };
  // With 4 folders and fan-out 4, dir0 and three sub folders reach the count, so no leaves; with
  // 10 and fan-out 1, dir0 and sub0 leave 8 leaves in sub0; with 0 only the root exists.
  const std::vector<Case> cases = {
      {0, 3, 20, {}},
      {1, 2, 20, {{1, 1}}},
      {4, 1, 4, {{1, 1}, {2, 3}}},
      {40, 2, 3, {{1, 3}, {2, 9}, {3, 28}}},
      {300, 0, 2, {{1, 2}, {2, 4}, {3, 294}}},
      {10, 1, 1, {{1, 1}, {2, 1}, {3, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.folders) + " folders, fan-out " + std::to_string(c.fan_out));
    const TempDir tmp;
    const std::string root = tmp / "root";
    const MadeTree tree = MakeFolderTree(root, c.folders, c.files_per_folder, c.fan_out);

    std::vector<std::string> folders, files;
    std::map<int, int> per_level;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
      if (it->is_directory()) {
        folders.push_back(it->path().string());
        // The iterator's depth is 0 for the root's own entries, so 1 is added to count levels
        // below the root.
        ++per_level[it.depth() + 1];
        // The root is not listed by the iterator, so only made folders are checked for their own
        // files.
        EXPECT_EQ(FilesIn(it->path()), c.files_per_folder) << it->path();
      } else {
        files.push_back(it->path().string());
      }
    }
    EXPECT_EQ(per_level, c.folders_per_level);
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    std::vector<std::string> made_folders = tree.folders, made_files = tree.files;
    std::sort(made_folders.begin(), made_folders.end());
    std::sort(made_files.begin(), made_files.end());
    // Both lists are sorted first, since creation order and walk order differ.
    EXPECT_EQ(made_folders, folders);
    EXPECT_EQ(made_files, files);
    // The files found must total folders times files per folder, so no folder got extra or missing
    // files.
    EXPECT_EQ(files.size(), static_cast<std::size_t>(c.folders * c.files_per_folder));
  }
}

}  // namespace
}  // namespace duplora::testing
