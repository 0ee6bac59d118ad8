/*
 * Makes files whose bytes depend on both the seed and each 8-byte position, and folder trees
 * filled with such files, for tests and benchmarks. FillPattern computes any stretch of the
 * pattern from its offset alone, so WritePatternFile can stream a large file in 1 MiB pieces while
 * PatternBytes builds the same bytes in memory for comparison. MakeFiles names files with
 * zero-padded numbers, and MakeFolderTree uses it for every folder it makes, collecting paths in
 * creation order.
 */
#include "support/tree_maker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "fs/file_descriptor.h"
#include "support/temp_dir.h"

namespace duplora::testing {

namespace {

// A multiple of 8, so every piece starts on a word of the pattern.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// A small generator whose stream depends on the seed: splitmix64.
std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// The pattern's bytes from `offset` (a multiple of 8) on, n of them.
void FillPattern(char* out, std::size_t offset, std::size_t n, std::uint32_t seed) {
  for (std::size_t i = 0; i < n; i += 8) {
    // The word index is the absolute offset over 8, so piece boundaries don't matter: the first
    // word of the second 1 MiB piece has index 131072 whether written alone or inside
    // PatternBytes. The seed is shifted to bit 40 so it and the index fill separate bits before
    // mixing.
    const std::uint64_t word = Mix((static_cast<std::uint64_t>(seed) << 40) ^ ((offset + i) / 8));
    // Bytes are taken low-order first, and the bound on i + b lets a size that is not a multiple
    // of 8 end mid-word: size 9 takes all of word 0 and one byte of word 1.
    for (std::size_t b = 0; b < 8 && i + b < n; ++b)
      out[i + b] = static_cast<char>(word >> (8 * b));
  }
}

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so the loop resumes from done; a result of zero is
    // treated as a failure as well, which keeps the loop from spinning.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0)
      throw std::runtime_error("cannot write " + path);
    done += static_cast<std::size_t>(n);
  }
}

// Counts decimal digits: 9 gives 1, 10 gives 2, 100 gives 3; zero and negative numbers give 1.
int Digits(int number) {
  int digits = 1;
  for (; number >= 10; number /= 10)
    ++digits;
  return digits;
}

}  // namespace

std::string PatternBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  FillPattern(bytes.data(), 0, size, seed);
  return bytes;
}

std::string WritePatternFile(const std::string& path, std::size_t size, std::uint32_t seed) {
  const FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd)
    throw std::runtime_error("cannot create " + path);
  std::string piece;
  for (std::size_t offset = 0; offset < size; offset += kPiece) {
    piece.resize(std::min(kPiece, size - offset));
    FillPattern(piece.data(), offset, piece.size(), seed);
    WriteAll(fd.get(), piece, path);
  }
  return path;
}

bool HoldsPattern(const std::string& path, std::size_t size, std::uint32_t seed) {
  const std::string bytes = ReadFile(path);
  return bytes.size() == size && bytes == PatternBytes(size, seed);
}

std::vector<std::string> MakeFiles(const std::string& folder, int count, std::size_t size,
                                   std::uint32_t first_seed) {
  std::vector<std::string> paths;
  // The width comes from the highest number used: count 11 ends at 10, so width 2 and
  // "file00.dat"; count 0 gives Digits(-1), which is 1, and no file is made.
  const int width = Digits(count - 1);
  for (int k = 0; k < count; ++k) {
    std::string number = std::to_string(k);
    number.insert(0, static_cast<std::size_t>(width) - number.size(), '0');
    paths.push_back(WritePatternFile(folder + "/file" + number + ".dat", size,
                                     first_seed + static_cast<std::uint32_t>(k)));
  }
  return paths;
}

MadeTree MakeFolderTree(const std::string& root, int folders, int files_per_folder, int fan_out) {
  if (fan_out < 1)
    throw std::invalid_argument("a folder tree needs a fan-out of at least 1");
  std::filesystem::create_directories(root);
  MadeTree tree;
  const auto made = [&] { return static_cast<int>(tree.folders.size()); };
  const auto make = [&](const std::string& folder) {
    // A plain mkdir rather than create_directories, so a folder that already exists throws instead
    // of being counted twice.
    if (::mkdir(folder.c_str(), 0755) != 0)
      throw std::runtime_error("cannot make " + folder);
    tree.folders.push_back(folder);
    for (auto& file : MakeFiles(folder, files_per_folder))
      tree.files.push_back(std::move(file));
  };
  std::vector<std::string> level2;
  // Both upper levels stop as soon as the asked count is reached, so a small count yields a
  // partial first or second level and no leaves.
  for (int a = 0; a < fan_out && made() < folders; ++a) {
    const std::string pa = root + "/dir" + std::to_string(a);
    make(pa);
    for (int b = 0; b < fan_out && made() < folders; ++b) {
      const std::string pb = pa + "/sub" + std::to_string(b);
      make(pb);
      level2.push_back(pb);
    }
  }
  int remaining = folders - made();
  for (std::size_t i = 0; i < level2.size(); ++i) {
    // Each second-level folder takes the remainder divided by the folders still left, so the
    // rounding surplus falls on the last ones: 28 leaves over 9 folders gives 3 to the first eight
    // and 4 to the last.
    const int here = remaining / static_cast<int>(level2.size() - i);
    for (int c = 0; c < here; ++c)
      make(level2[i] + "/leaf" + std::to_string(c));
    remaining -= here;
  }
  return tree;
}

}  // namespace duplora::testing
