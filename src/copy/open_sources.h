#pragma once

#include <sys/stat.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "copy/carried_attributes.h"
#include "copy/copy_file.h"
#include "fs/file_descriptor.h"

// The source files of a copy, open for reading: one source goes to every destination in
// turn, so a run keeps its last few sources open.
namespace duplora::Copy {

// One source file open for its copies.
struct SourceFile {
  FileDescriptor fd;
  std::atomic<SourceAttributes> attributes{SourceAttributes::kUnknown};
};

// Opens the source at the path (in the folder open as dir_fd, or AT_FDCWD) for a copy.
// Only a regular file is opened (opening a device can have effects of its own): unless
// `listed_regular` says a listing of its folder just found one there, the path is looked
// at first; the open does not follow a link then. Answers the file and its state in `st`
// (through the open descriptor), or none and the reason in `failure`.
std::shared_ptr<SourceFile> OpenSourceFile(int dir_fd, const std::string& path, bool listed_regular,
                                           struct stat& st, FileCopyResult& failure);

// The sources a run opened last, by path. A source found again is looked at through its
// descriptor (so its size and times are those of now); one that has lost its last name
// since (removed, or replaced by a new file under its name) is opened again by its path.
// Shared by the threads of the run.
class OpenSources {
 public:
  std::shared_ptr<SourceFile> Open(const std::string& path, struct stat& st,
                                   FileCopyResult& failure);

 private:
  std::mutex mutex_;
  std::deque<std::pair<std::string, std::shared_ptr<SourceFile>>> kept_;
};

}  // namespace duplora::Copy
