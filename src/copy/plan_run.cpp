#include "copy/plan_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>

#include "copy/copy_order.h"
#include "copy/run_context.h"

namespace duplora::Copy {

namespace {

constexpr auto kTickInterval = std::chrono::milliseconds(100);

ItemHooks HooksFor(std::size_t index, const PlanRunHooks& hooks, RunContext& run, unsigned jobs) {
  ItemHooks item;
  item.run = &run;
  // A folder item runs alone: its files get every job.
  item.jobs = jobs;
  if (hooks.reading_back)
    item.reading_back = [&hooks, index](bool on) { hooks.reading_back(index, on); };
  if (hooks.chunk)
    item.yield = [&hooks, index] { hooks.chunk(index); };
  return item;
}

// With the checks, each folder file items write into is flushed once, after its last item.
// (A path holding a NUL byte names no file: such an item never gets to its folder.)
void ExpectFlushes(const std::vector<PlannedCopy>& items, RunContext& run) {
  if (!run.checks.fsync && !run.checks.verify)
    return;
  const auto holds_nul = [](const std::string& path) {
    return path.find('\0') != std::string::npos;
  };
  for (const PlannedCopy& item : items) {
    if (!IsFolderItem(item) && !holds_nul(item.source) && !holds_nul(item.destination))
      run.flushes.Expect(ParentFolder(item.destination));
  }
}

std::size_t RunInOrder(const std::vector<PlannedCopy>& items, unsigned jobs,
                       const PlanRunHooks& hooks) {
  std::size_t not_copied = 0;
  RunContext run;
  run.checks = hooks.checks;
  ExpectFlushes(items, run);
  std::mutex progress;
  for (std::size_t i = 0; i < items.size(); ++i) {
    ItemHooks item;
    item.run = &run;
    item.jobs = jobs;
    if (hooks.reading_back)
      item.reading_back = [&hooks, i](bool on) { hooks.reading_back(i, on); };
    // One thread, but for a folder item's files: the progress is looked after between the
    // chunks of a large file.
    item.yield = [&hooks, &progress, i] {
      const std::lock_guard lock(progress);
      if (hooks.chunk)
        hooks.chunk(i);
      if (hooks.tick)
        hooks.tick();
    };
    const ItemOutcome outcome = CopyPlannedItem(items[i], item);
    if (!outcome.copied)
      ++not_copied;
    if (hooks.finished)
      hooks.finished(i, outcome);
    if (hooks.done)
      hooks.done(i, outcome);
    if (hooks.tick)
      hooks.tick();
  }
  return not_copied;
}

// Stretches of items whose footprints are taken together are handed to the workers with
// the earlier items each has to wait for; a worker that ends an item releases the items
// that waited only for it. The calling thread takes the footprints, reports in plan order
// and waits for a stretch to end before it looks at the next one, because the items of a
// stretch change what the next footprints would show.
class ParallelRun {
 public:
  ParallelRun(const std::vector<PlannedCopy>& items, unsigned jobs, const PlanRunHooks& hooks)
      : items_(items),
        hooks_(hooks),
        jobs_(jobs),
        outcomes_(items.size()),
        done_(items.size(), false),
        waiting_for_(items.size(), 0),
        waiters_(items.size()) {
    run_.checks = hooks.checks;
    ExpectFlushes(items, run_);
  }

  std::size_t Run() {
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < jobs_; ++j)
      workers.emplace_back([this] { Work(); });
    std::size_t start = 0;
    while (start < items_.size()) {
      const std::size_t end = Release(start);
      ReportUntil(end);
      start = end;
    }
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_ready_.notify_all();
    for (auto& worker : workers)
      worker.join();
    return not_copied_;
  }

 private:
  // Takes the footprints from `start` on and releases them; answers the end of the stretch.
  std::size_t Release(std::size_t start) {
    taker_.Forget();
    order_.Clear();
    std::size_t end = start;
    std::vector<std::size_t> ready;
    {
      // No item runs now, so the footprints see the file system as the stretch finds it
      // (and the workers wait on the lock for nothing).
      std::lock_guard lock(mutex_);
      const ItemFootprint first = taker_.Take(items_[start]);
      if (first.alone) {
        ready.push_back(start);
        end = start + 1;
      } else {
        order_.Add(start, first);
        ready.push_back(start);
        for (end = start + 1; end < items_.size(); ++end) {
          const ItemFootprint footprint = taker_.Take(items_[end]);
          if (footprint.alone)
            break;  // it starts a stretch of its own once this one is done
          const auto after = order_.Add(end, footprint);
          waiting_for_[end] = after.size();
          for (const std::size_t earlier : after)
            waiters_[earlier].push_back(end);
          if (after.empty())
            ready.push_back(end);
        }
      }
      for (const std::size_t index : ready)
        queue_.push(index);
      stretch_left_ = end - start;
    }
    work_ready_.notify_all();
    return end;
  }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_ready_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty())
        return;
      const std::size_t index = queue_.top();
      queue_.pop();
      lock.unlock();
      ItemOutcome outcome = CopyPlannedItem(items_[index], HooksFor(index, hooks_, run_, jobs_));
      if (hooks_.finished)
        hooks_.finished(index, outcome);
      lock.lock();
      outcomes_[index] = std::move(outcome);
      done_[index] = true;
      bool released = false;
      for (const std::size_t waiter : waiters_[index]) {
        if (--waiting_for_[waiter] == 0) {
          queue_.push(waiter);
          released = true;
        }
      }
      waiters_[index].clear();
      // This worker takes the next item itself; another is woken only for one more.
      if (released && queue_.size() > 1)
        work_ready_.notify_all();
      // The reporter looks in at every tick anyway; waking it for each item would cost a
      // switch of threads per small file.
      if (--stretch_left_ == 0)
        reported_.notify_one();
    }
  }

  // Reports in plan order until every item before `end` is done.
  void ReportUntil(std::size_t end) {
    std::unique_lock lock(mutex_);
    while (next_report_ < end) {
      reported_.wait_for(lock, kTickInterval, [&] { return stretch_left_ == 0; });
      while (next_report_ < end && done_[next_report_]) {
        const std::size_t index = next_report_++;
        lock.unlock();
        ItemOutcome outcome = std::move(outcomes_[index]);
        if (!outcome.copied)
          ++not_copied_;
        if (hooks_.done)
          hooks_.done(index, outcome);
        lock.lock();
      }
      lock.unlock();
      if (hooks_.tick)
        hooks_.tick();
      lock.lock();
    }
  }

  const std::vector<PlannedCopy>& items_;
  const PlanRunHooks& hooks_;
  const unsigned jobs_;
  FootprintTaker taker_;
  RunOrder order_;
  RunContext run_;

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable reported_;
  // The ready items, the earliest first: the run stays near plan order, where the folders
  // and sources it keeps open are the ones in use.
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> queue_;
  std::vector<ItemOutcome> outcomes_;
  std::vector<bool> done_;
  std::vector<std::size_t> waiting_for_;
  std::vector<std::vector<std::size_t>> waiters_;
  std::size_t next_report_ = 0;
  std::size_t stretch_left_ = 0;  // items of the stretch not done yet
  std::size_t not_copied_ = 0;
  bool stop_ = false;
};

}  // namespace

std::size_t RunPlannedCopies(const std::vector<PlannedCopy>& items, unsigned jobs,
                             const PlanRunHooks& hooks) {
  // Few items (a folder item or two) still share the jobs among their files.
  if (jobs <= 1 || items.size() <= 1)
    return RunInOrder(items, jobs, hooks);
  return ParallelRun(items, static_cast<unsigned>(std::min<std::size_t>(jobs, items.size())), hooks)
      .Run();
}

}  // namespace duplora::Copy
