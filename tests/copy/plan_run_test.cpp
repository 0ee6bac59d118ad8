/*
 * Runs planned copy items through RunPlannedCopies and checks that running them on several jobs
 * gives the same files, reports and count as running them one by one in plan order. RunAll and
 * Plan are the shared helpers: Plan builds the items from sources and destinations, and RunAll
 * gathers what the done hook reports.
 */
#include "copy/plan_run.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "copy/copy_plan.h"
#include "core/messages.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::Copy {
namespace {

using duplora::testing::ReadFile;
using duplora::testing::Snapshot;
using duplora::testing::TempDir;

// What one run reported: each index given to done, a "destination: reason" line for each item not
// copied, and the value RunPlannedCopies returned.
struct RunResult {
  std::vector<std::size_t> reported;  // indexes in the order they were reported
  std::vector<std::string> not_copied;
  std::size_t count = 0;
};

RunResult RunAll(const std::vector<PlannedCopy>& items, unsigned jobs) {
  RunResult result;
  PlanRunHooks hooks;
  // Only this single-threaded test code reads result, and the first test expects done indexes in
  // plan order even with 4 jobs.
  hooks.done = [&](std::size_t index, const ItemOutcome& outcome) {
    result.reported.push_back(index);
    if (!outcome.copied)
      result.not_copied.push_back(outcome.destination + ": " + outcome.reason);
  };
  result.count = RunPlannedCopies(items, jobs, hooks);
  return result;
}

// Uses POSIX path style; the third argument, "0" unless given, is handed to PlannedCopies as it
// stands.
std::vector<PlannedCopy> Plan(const std::vector<std::string>& sources,
                              const std::vector<std::string>& destinations,
                              const std::string& preserve = "0") {
  return PlannedCopies({sources, destinations, preserve, false, PathStyle::Posix});
}

// A plan in which the order matters everywhere: many sources land on one name in each
// destination (the last one must win), a source is copied out of a destination that an
// earlier item just wrote, and a destination item copies a file onto itself.
TEST(RunPlannedCopies, ManyJobsGiveTheOutcomeOfARunInPlanOrder) {
  // With 4 jobs the interleaving changes from run to run, so the same plan is run 8 times to meet
  // more of them.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir tmp;
    std::vector<std::string> sources;
    for (int folder = 0; folder < 6; ++folder) {
      for (int file = 0; file < 15; ++file) {
        const std::string name = std::to_string(folder) + "/" + std::to_string(file) + ".txt";
        sources.push_back(tmp.Write("s" + name, "from " + std::to_string(folder)));
      }
    }
    tmp.Write("d1/3.txt", "old");
    sources.push_back(tmp / "d1/3.txt");  // rewritten by earlier items, then copied on
    sources.push_back(tmp / "s9/gone.txt");
    // 92 sources (6 folders of 15 files, plus d1/3.txt and a missing file) going to three
    // destinations.
    const auto items = Plan(sources, {tmp / "d1", tmp / "d2", tmp / "d3/new"});

    const RunResult run = RunAll(items, 4);
    std::vector<std::size_t> in_order(items.size());
    for (std::size_t i = 0; i < in_order.size(); ++i)
      in_order[i] = i;
    EXPECT_EQ(run.reported, in_order);
    for (const char* folder : {"d1", "d2", "d3/new"}) {
      // Every folder writes 0.txt and 3.txt, and folder 5 comes last in the plan, so "from 5"
      // shows the last item won.
      EXPECT_EQ(ReadFile(tmp / (std::string(folder) + "/0.txt")), "from 5");
      EXPECT_EQ(ReadFile(tmp / (std::string(folder) + "/3.txt")), "from 5");
    }
    EXPECT_EQ(run.not_copied,
              (std::vector<std::string>{tmp / "d1/3.txt: " + Text::kSameFile,
                                        tmp / "d1/gone.txt: " + Text::kSourceNotFound,
                                        tmp / "d2/gone.txt: " + Text::kSourceNotFound,
                                        tmp / "d3/new/gone.txt: " + Text::kSourceNotFound}));
    // The four failures listed above give 4, and the third test gets 0 when every copy succeeds.
    EXPECT_EQ(run.count, 4u);
  }
}

TEST(RunPlannedCopies, FolderItemsAndFileItemsTakeTurnsAsPlanned) {
  TempDir one;
  TempDir many;
  for (TempDir* tmp : {&one, &many}) {
    tmp->Write("tree/a.txt", "tree a");
    tmp->Write("tree/sub/b.txt", "tree b");
    // A loose file lands in the folder the tree item fills, before and after it.
    const std::string loose = tmp->Write("other/tree/a.txt", "loose a");
    const auto items =
        Plan({loose, *tmp / "tree/", loose, *tmp / "tree/"}, {*tmp / "d1", *tmp / "d2"}, "1");
    // Same plan, one job against three; the snapshots must then match.
    RunAll(items, tmp == &one ? 1 : 3);
  }
  EXPECT_EQ(Snapshot(many.path()), Snapshot(one.path()));
  // The tree item comes after the loose file in the plan, so the tree's a.txt is what ends up in
  // place.
  EXPECT_EQ(ReadFile(many / "d1/tree/a.txt"), "tree a");
  EXPECT_EQ(ReadFile(many / "d2/tree/sub/b.txt"), "tree b");
}

TEST(RunPlannedCopies, EveryItemIsCountedOnceWhatWayItRuns) {
  TempDir tmp;
  const auto items = Plan({tmp.Write("s/a.txt", "a"), tmp.Write("s/b.txt", "b")},
                          {tmp / "d1", tmp / "d2", tmp / "d3"});
  std::vector<int> finished(items.size(), 0);
  std::mutex mutex;
  PlanRunHooks hooks;
  // The finished hook can be called from worker threads, so the counter is updated under the
  // mutex.
  hooks.finished = [&](std::size_t index, const ItemOutcome&) {
    std::lock_guard lock(mutex);
    ++finished[index];
  };
  // Six items on eight jobs: more jobs than items, yet each index must finish exactly once.
  EXPECT_EQ(RunPlannedCopies(items, 8, hooks), 0u);
  EXPECT_EQ(finished, std::vector<int>(items.size(), 1));
  // An empty plan returns 0.
  EXPECT_EQ(RunPlannedCopies({}, 4, hooks), 0u);
}

}  // namespace
}  // namespace duplora::Copy
