// Large jobs: a plan of a million pairs with the duplicate option on, and a run of a
// hundred thousand copies. They print their time and memory (figures, not limits) and
// check that nothing is missing or wrong afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "copy/copy_item.h"
#include "copy/copy_plan.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

namespace duplora {
namespace {

using Clock = std::chrono::steady_clock;

// The figures mean something only in an optimised build without sanitizers; the code
// paths are the same as in the smaller tests, which the sanitizer build runs.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFiguresMeanNothing = true;
#else
constexpr bool kFiguresMeanNothing = false;
#endif

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A figure from /proc/self/status in MiB ("VmRSS", "VmHWM").
double MemoryMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kib = 0;
  while (status >> key) {
    if (key == field + ":") {
      status >> kib;
      return kib / 1024.0;
    }
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

TEST(Load, APlanOfAMillionPairsWithTheDuplicateOptionOn) {
  if (kFiguresMeanNothing)
    GTEST_SKIP() << "a load figure from a sanitizer build";
  // 100,000 sources in 1,000 folders whose names repeat across folders, into 10
  // destinations, one level kept: many planned paths meet and are renamed.
  std::vector<std::string> sources;
  sources.reserve(100000);
  for (int i = 0; i < 100000; ++i) {
    sources.push_back("/data/project " + std::to_string(i % 1000 / 10) + "/part " +
                      std::to_string(i % 10) + "/file " + std::to_string(i % 2500) + ".txt");
  }
  std::vector<std::string> destinations;
  for (int d = 0; d < 10; ++d)
    destinations.push_back("/backup/disk " + std::to_string(d));
  const double rss_before = MemoryMiB("VmRSS");

  const auto start = Clock::now();
  Copy::SummarySplits splits;
  const std::vector<std::string> items =
      Copy::SummaryItems({sources, destinations, "1", true, PathStyle::Posix}, &splits);
  const std::string text = Copy::SummaryText(items);
  const double seconds = Seconds(start);

  std::printf(
      "plan of 100,000 sources x 10 destinations, duplicate option on: %zu items and %zu MB "
      "of summary text in %.2f s; memory %.0f MiB before, peak %.0f MiB\n",
      items.size(), text.size() >> 20, seconds, rss_before, MemoryMiB("VmHWM"));
  ASSERT_EQ(items.size(), 1000000u);
  EXPECT_TRUE(splits.empty());
  // Every pair is there, in source-major order, and no planned path twice.
  std::unordered_set<std::string> planned;
  planned.reserve(items.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    const Copy::PlannedCopy item = Copy::SplitSummaryItem(items[k]);
    ASSERT_EQ(item.source, sources[k / 10]);
    ASSERT_EQ(item.destination.rfind(destinations[k % 10] + "/part ", 0), 0u) << item.destination;
    ASSERT_TRUE(planned.insert(item.destination).second) << "planned twice: " << item.destination;
  }
}

TEST(Load, TwentyThousandFilesCopiedIntoFiveFolders) {
  if (kFiguresMeanNothing)
    GTEST_SKIP() << "a load figure from a sanitizer build";
  testing::TempDir tmp;
  // 20,000 files in 40 folders, of sizes from 0 to 12 KiB.
  std::vector<std::string> sources;
  std::vector<std::string> contents;
  for (int i = 0; i < 20000; ++i) {
    const std::string relative =
        "src/folder " + std::to_string(i % 40) + "/file " + std::to_string(i) + ".bin";
    contents.push_back(testing::PatternBytes(static_cast<std::size_t>(i * 7919 % 12289), i));
    sources.push_back(tmp.Write(relative, contents.back()));
  }
  std::vector<std::string> destinations;
  for (int d = 0; d < 5; ++d)
    destinations.push_back(tmp.MakeDir("dst " + std::to_string(d)));
  const auto items = testing::PlanItems(sources, destinations, "1");
  ASSERT_EQ(items.size(), 100000u);
  const double rss_before = MemoryMiB("VmRSS");

  const auto start = Clock::now();
  const auto run = testing::RunItems(items);
  const double seconds = Seconds(start);

  std::printf(
      "copy run of 20,000 files into 5 folders: 100,000 copies in %.2f s (%.0f files/s); "
      "memory %.0f MiB before, peak %.0f MiB\n",
      seconds, 100000 / seconds, rss_before, MemoryMiB("VmHWM"));
  std::size_t failed = 0;
  for (const auto& outcome : run.outcomes)
    failed += outcome.copied ? 0 : 1;
  EXPECT_EQ(failed, 0u);
  EXPECT_TRUE(run.reports.empty());
  // Each destination holds the source tree exactly: the same folders and names, and every
  // file byte for byte.
  const testing::TreeSnapshot expected = testing::Snapshot(tmp / "src");
  for (const auto& destination : destinations) {
    SCOPED_TRACE(destination);
    const testing::TreeSnapshot copy = testing::Snapshot(destination);
    ASSERT_EQ(copy.size(), expected.size());
    for (const auto& [path, entry] : expected) {
      const auto it = copy.find(path);
      ASSERT_NE(it, copy.end()) << "missing: " << path;
      ASSERT_TRUE(it->second == entry) << "differs: " << path;
    }
  }
  EXPECT_EQ(testing::TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace duplora
