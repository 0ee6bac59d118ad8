/*
 * Turns parsed options into a finished run. RunJob builds the source and destination lists and
 * checks the destination folders given on the command line. It then either prints the plan's
 * summary items (dry run) or carries out the planned copies. The worker count comes from --jobs,
 * or else from the processors this process may use. During a run the copy engine calls back
 * through PlanRunHooks; those hooks feed a ProgressLine, add up copied bytes, print verbose lines
 * and report each failure once on stderr. The exit status is 0 only when every item was copied and
 * no folder walk left anything out.
 */
#include "cli/cli_run.h"

#include <sched.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <unordered_set>

#include "cli/destination_check.h"
#include "cli/job_lists.h"
#include "cli/progress_line.h"
#include "copy/copy_plan.h"
#include "copy/plan_run.h"
#include "core/errors.h"
#include "core/messages.h"

namespace duplora::Cli {

namespace {

unsigned Processors() {
  cpu_set_t set;
  // The affinity mask counts only the processors this process may run on, which can be fewer than
  // the machine has; hardware_concurrency is the fallback, and it may answer 0 for unknown, hence
  // the floor of 1.
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

// Prints the plan as the summary text is built, each item ended by LF or NUL.
int PrintPlan(const Copy::PlanInputs& inputs, bool null_separated) {
  const char end = null_separated ? '\0' : '\n';
  std::string out;
  for (const auto& item : Copy::SummaryItems(inputs)) {
    out.append(item).push_back(end);
    // Output goes out in batches of at least 64 KiB, so a long plan is neither held whole in
    // memory nor written one item at a time.
    if (out.size() >= (1u << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // A failed write (a closed pipe, a full disk) shows up only at the flush or in the stream's
  // error flag, and makes the dry run answer status 1.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Complain("standard output", SystemErrorText(errno));
    return ExitStatus::kSomeNotCopied;
  }
  return ExitStatus::kAllCopied;
}

// The size of each item's source file, for the progress line; 0 for a folder item or a
// source that cannot be examined.
std::vector<std::uint64_t> SourceSizes(const std::vector<Copy::PlannedCopy>& items) {
  std::vector<std::uint64_t> sizes(items.size(), 0);
  const std::string* last = nullptr;
  std::uint64_t last_size = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (Copy::IsFolderItem(items[i]))
      continue;
    // Consecutive items with the same source share one stat: a file planned for four destinations
    // is examined once, because last keeps pointing at the previous item's source string.
    if (last == nullptr || *last != items[i].source) {
      struct stat st;
      last = &items[i].source;
      // Anything but a regular file, or a source that stat cannot reach, counts 0 bytes.
      last_size = ::stat(last->c_str(), &st) == 0 && S_ISREG(st.st_mode)
                      ? static_cast<std::uint64_t>(st.st_size)
                      : 0;
    }
    sizes[i] = last_size;
  }
  return sizes;
}

// Prints "SOURCE -> DESTINATION" for an item copied (a line at a time on a terminal, as
// standard output buffers).
void PrintCopied(const Copy::PlannedCopy& item) {
  const std::string line = item.source + " -> " + item.destination + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

int CopyPlan(const std::vector<Copy::PlannedCopy>& items, const Options& options) {
  // An empty plan is not an error: status 0, with a notice unless quiet.
  if (items.empty()) {
    if (!options.quiet)
      Complain({}, Text::kNoFilesAdded);
    return ExitStatus::kAllCopied;
  }
  const bool shown = ProgressWanted(options.progress);
  ProgressLine progress(shown,
                        shown ? SourceSizes(items) : std::vector<std::uint64_t>(items.size()));
  Copy::PlanRunHooks hooks;
  // The hooks capture locals by reference, so they are only valid during the RunPlannedCopies call
  // below.
  hooks.chunk = [&](std::size_t index) { progress.Chunk(index); };
  hooks.finished = [&](std::size_t index, const Copy::ItemOutcome& outcome) {
    progress.Finished(index, outcome);
  };
  hooks.tick = [&] { progress.Tick(); };
  std::uint64_t bytes = 0;
  // A source that is not there is named once, however many destinations it had.
  std::unordered_set<std::string> missing_sources;
  hooks.done = [&](std::size_t index, const Copy::ItemOutcome& outcome) {
    if (outcome.copied) {
      bytes += outcome.bytes;
      if (options.verbose)
        PrintCopied(items[index]);
      return;
    }
    const bool source_missing = outcome.reason == Text::kSourceNotFound;
    // The insert fails for a source already reported, so a missing source planned for three
    // destinations gives one line instead of three.
    if (source_missing && !missing_sources.insert(items[index].source).second)
      return;
    // The progress line is cleared first so the message does not land in the middle of it.
    progress.Interrupt();
    Complain(source_missing ? items[index].source : outcome.ReportedPath(), outcome.reason);
  };
  hooks.reading_back = [&](std::size_t, bool on) { progress.ReadingBack(on); };
  // Verifying implies flushing, so what is read back comes from the device.
  hooks.checks.fsync = options.fsync || options.verify;
  hooks.checks.verify = options.verify;
  const unsigned jobs = options.jobs > 0 ? options.jobs : Processors();
  const auto start = std::chrono::steady_clock::now();
  const std::size_t not_copied = Copy::RunPlannedCopies(items, jobs, hooks);
  // Close draws the final state and ends the line before the verbose summary is written.
  progress.Close();
  if (options.verbose) {
    // Verbose item lines on stdout are flushed first so they come before the stderr summary on a
    // shared terminal.
    std::fflush(stdout);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%s: %zu items copied, %zu not copied, %llu bytes, %.2f s\n", kProgramName,
                 items.size() - not_copied, not_copied, static_cast<unsigned long long>(bytes),
                 seconds);
  }
  return not_copied == 0 ? ExitStatus::kAllCopied : ExitStatus::kSomeNotCopied;
}

}  // namespace

int RunJob(const Options& options) {
  CliUi ui;
  const JobLists lists = BuildJobLists(options, ui);
  // The destination check runs even when the lists failed, so one run reports both kinds of
  // problem.
  const bool ready = DestinationsReady(lists.given_destinations, options);
  if (lists.failed || !ready)
    return ExitStatus::kUsage;
  const Copy::PlanInputs inputs{lists.sources, lists.destinations, options.preserve,
                                options.rename_duplicates, PathStyle::Posix};
  const int status = options.dry_run ? PrintPlan(inputs, options.null_separated)
                                     : CopyPlan(Copy::PlannedCopies(inputs), options);
  // A folder that could not be listed left out what it holds: not everything was copied.
  return lists.incomplete && status == ExitStatus::kAllCopied ? ExitStatus::kSomeNotCopied : status;
}

}  // namespace duplora::Cli
