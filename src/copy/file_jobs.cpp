/*
 * Runs a batch of indexed tasks on jobs - 1 worker threads plus the caller: RunAll publishes the
 * task and count under the mutex, each thread claims the next index in TakeTasks, and RunAll waits
 * until every task has ended.
 */
#include "copy/file_jobs.h"

namespace duplora::Copy {

FileJobs::FileJobs(unsigned jobs) {
  // The calling thread counts as one job, so a jobs of 0 or 1 starts no thread.
  for (unsigned j = 1; j < jobs; ++j)
    threads_.emplace_back([this] { Work(); });
}

FileJobs::~FileJobs() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_ready_.notify_all();
  for (auto& thread : threads_)
    thread.join();
}

void FileJobs::TakeTasks(std::unique_lock<std::mutex>& lock) {
  while (task_ != nullptr && next_ < count_) {
    const std::size_t index = next_++;
    const auto& task = *task_;
    ++running_;
    lock.unlock();
    task(index);
    lock.lock();
    // Only the thread that ends the batch's last running task, with no index left, wakes RunAll.
    if (--running_ == 0 && next_ >= count_)
      batch_done_.notify_all();
  }
}

void FileJobs::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stop_ || (task_ != nullptr && next_ < count_); });
    if (stop_)
      return;
    TakeTasks(lock);
  }
}

void FileJobs::RunAll(std::size_t count, const std::function<void(std::size_t)>& task) {
  if (threads_.empty() || count <= 1) {
    for (std::size_t i = 0; i < count; ++i)
      task(i);
    return;
  }
  std::unique_lock lock(mutex_);
  task_ = &task;
  count_ = count;
  next_ = 0;
  work_ready_.notify_all();
  TakeTasks(lock);
  batch_done_.wait(lock, [this] { return running_ == 0 && next_ >= count_; });
  task_ = nullptr;
}

}  // namespace duplora::Copy
