#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads that take turns at a batch of independent tasks, so that the files of one
// folder are copied as many at once as the run allows.
namespace duplora::Copy {

class FileJobs {
 public:
  // Up to `jobs` tasks at once, the calling thread being one of them; 0 or 1: one at a
  // time on the calling thread.
  explicit FileJobs(unsigned jobs);
  ~FileJobs();
  FileJobs(const FileJobs&) = delete;
  FileJobs& operator=(const FileJobs&) = delete;

  // Runs task(0) to task(count - 1) and returns once every one has ended.
  void RunAll(std::size_t count, const std::function<void(std::size_t)>& task);

 private:
  void Work();
  // Takes tasks of the batch until none is left; with the lock held on entry and exit.
  void TakeTasks(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable batch_done_;
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::size_t running_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace duplora::Copy
