#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Files and folder trees made in bulk, for the tests and the benchmarks that need many of
// them. Nothing here checks anything: a failure to make a file throws.
namespace duplora::testing {

// Bytes that tell every offset of a file apart, different for each seed, so a copy that
// mixes two versions or shifts a block is seen.
std::string PatternBytes(std::size_t size, std::uint32_t seed);
// Writes PatternBytes(size, seed) to path in pieces, so a large file costs little memory;
// answers path.
std::string WritePatternFile(const std::string& path, std::size_t size, std::uint32_t seed);
// True when the file holds exactly PatternBytes(size, seed).
bool HoldsPattern(const std::string& path, std::size_t size, std::uint32_t seed);

// Makes `count` files in an existing folder, named "file" and their number from 0, padded
// so that name order is number order ("file0.dat" to "file9.dat", "file00.dat" to
// "file99.dat"); file k holds PatternBytes(size, first_seed + k). Answers their paths, in
// number order.
std::vector<std::string> MakeFiles(const std::string& folder, int count, std::size_t size = 0,
                                   std::uint32_t first_seed = 0);

// What MakeFolderTree made, in the order it made it; paths without a trailing separator.
struct MadeTree {
  std::vector<std::string> folders;  // the root not included
  std::vector<std::string> files;
};

// Makes `folders` folders below root (made when missing), each with `files_per_folder`
// empty files from MakeFiles, in three levels: `fan_out` folders "dir<a>", `fan_out` folders
// "sub<b>" in each of them, and the rest spread evenly as "leaf<c>" over the second level.
// With 10,000 folders and a fan-out of 20, that is 20, 400 and 9,580.
MadeTree MakeFolderTree(const std::string& root, int folders, int files_per_folder,
                        int fan_out = 20);

}  // namespace duplora::testing
