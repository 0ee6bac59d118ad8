// Two runs copying to the same destination at once: neither removes nor reuses the
// temporary file the other is still going to rename, so the destination is always one
// whole file, and a copy reported done is the file in place.
//
// The first copy is stopped where a second one could do harm, right before it locks its
// new temporary file or right before it renames it, by standing in for flock and
// renameat in this program; every other call goes straight to the system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "copy/abandoned_temporaries.h"
#include "copy/copy_file.h"
#include "fs/file_descriptor.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

namespace duplora::Copy {
namespace {

enum class Point { kNone, kLock, kRename };

// Stops one thread the first time it reaches a point, until it is let go.
class Stop {
 public:
  void Arm(Point point) {
    const std::lock_guard lock(mutex_);
    point_ = point;
  }
  // Called by the thread to stop.
  void Mine() {
    const std::lock_guard lock(mutex_);
    thread_ = std::this_thread::get_id();
  }
  void At(Point point) {
    std::unique_lock lock(mutex_);
    if (point != point_ || std::this_thread::get_id() != thread_)
      return;
    point_ = Point::kNone;
    reached_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return let_go_; });
  }
  void WaitUntilReached() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return reached_; });
  }
  void LetGo() {
    const std::lock_guard lock(mutex_);
    let_go_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  Point point_ = Point::kNone;
  std::thread::id thread_;
  bool reached_ = false;
  bool let_go_ = false;
};

Stop* stop = nullptr;

}  // namespace
}  // namespace duplora::Copy

extern "C" int flock(int fd, int operation) noexcept {
  if (duplora::Copy::stop != nullptr)
    duplora::Copy::stop->At(duplora::Copy::Point::kLock);
  return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

extern "C" int renameat(int from_dir, const char* from, int to_dir, const char* to) noexcept {
  if (duplora::Copy::stop != nullptr)
    duplora::Copy::stop->At(duplora::Copy::Point::kRename);
  return static_cast<int>(::syscall(SYS_renameat2, from_dir, from, to_dir, to, 0));
}

namespace duplora::Copy {
namespace {

using testing::HoldsPattern;
using testing::Names;
using testing::Snapshot;
using testing::TempDir;
using testing::WritePatternFile;

constexpr std::size_t kMiB = 1u << 20;

// What the second run does while the first is stopped.
enum class Second { kCopiesTheSameDestination, kClearsTheFolder };

TEST(TwoRuns, NeitherTakesTheTemporaryTheOtherIsGoingToRename) {
  const std::size_t old_size = 3 * kMiB + 1;
  const std::size_t first_size = 5 * kMiB + 2;
  const std::size_t second_size = 2 * kCopyChunkBytes + 3;  // yields on the way
  for (const auto& [point, at_folder] : {std::pair{Point::kLock, false},
                                         {Point::kRename, false},
                                         {Point::kLock, true},
                                         {Point::kRename, true}}) {
    for (const Second second : {Second::kCopiesTheSameDestination, Second::kClearsTheFolder}) {
      SCOPED_TRACE(std::string(point == Point::kLock ? "stopped before the lock"
                                                     : "stopped before the rename") +
                   (at_folder ? ", copying through the folder's descriptor" : "") +
                   (second == Second::kClearsTheFolder ? ", the other clears the folder"
                                                       : ", the other copies the same file"));
      TempDir tmp;
      const std::string first_source =
          WritePatternFile(tmp.MakeDir("src") + "/a.bin", first_size, 2);
      const std::string second_source = WritePatternFile(tmp / "src/b.bin", second_size, 3);
      const std::string destination = WritePatternFile(tmp.MakeDir("d") + "/x.bin", old_size, 1);
      const auto sources = Snapshot(tmp / "src");
      // The destination holds one of the three files whole.
      const auto whole = [&](std::size_t size, std::uint32_t seed) {
        return HoldsPattern(destination, size, seed);
      };

      Stop stopper;
      stopper.Arm(point);
      stop = &stopper;
      FileCopyResult first;
      // As a folder copy copies its files, or as a file item is copied.
      const FileDescriptor folder(::open((tmp / "d").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      std::thread first_run([&] {
        stopper.Mine();
        first = at_folder ? CopyFileAt(first_source, folder.get(), "x.bin")
                          : CopyFileChecked(first_source, destination);
      });
      stopper.WaitUntilReached();
      EXPECT_TRUE(whole(old_size, 1));

      // The first run goes on while the second is at work, and is checked as soon as it
      // is done.
      bool checked = false;
      const auto finish_first = [&] {
        if (checked)
          return;
        checked = true;
        stopper.LetGo();
        first_run.join();
        EXPECT_TRUE(first.copied) << first.reason;
        EXPECT_TRUE(whole(first_size, 2)) << "the first run's copy is not what is in place";
      };
      FileCopyResult other{true, {}};
      if (second == Second::kCopiesTheSameDestination)
        other = CopyFileChecked(second_source, destination, false, finish_first);
      else
        RemoveAbandonedTemporaries(tmp / "d");
      finish_first();
      stop = nullptr;

      EXPECT_TRUE(other.copied) << other.reason;
      EXPECT_TRUE(second == Second::kCopiesTheSameDestination ? whole(second_size, 3)
                                                              : whole(first_size, 2));
      EXPECT_EQ(Names(tmp / "d"), std::vector<std::string>{"x.bin"});
      EXPECT_EQ(Snapshot(tmp / "src"), sources);
    }
  }
}

}  // namespace
}  // namespace duplora::Copy
