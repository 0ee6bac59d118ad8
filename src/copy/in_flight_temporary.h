#pragma once

#include <functional>
#include <memory>
#include <string>

#include "fs/file_descriptor.h"

// The temporaries this process has made and not yet renamed or removed, listed so that a
// program ending on a signal, or a window closed mid-run, removes them before it goes.
namespace duplora::Copy {

struct InFlightEntry;

// One temporary beside a destination while a copy makes it: a file to fill, or a
// symbolic link with the lock file that marks it (temporary_file.h). Its lock is held
// until it is renamed over its destination or removed, so no other copy takes it for
// abandoned meanwhile. Its making, its renaming and its removal each fall wholly before
// or wholly after a removal of every temporary in flight.
class InFlightTemporary {
 public:
  // Makes a temporary file for destination_name in the folder open as dir_fd, which
  // stays open while this lives.
  InFlightTemporary(int dir_fd, const std::string& destination_name);
  // Makes a link temporary to target instead.
  InFlightTemporary(int dir_fd, const std::string& destination_name, const std::string& target);
  // Removes what is left of the temporary, then lets its lock go.
  ~InFlightTemporary();
  InFlightTemporary(const InFlightTemporary&) = delete;
  InFlightTemporary& operator=(const InFlightTemporary&) = delete;

  // True when it was made; otherwise error() is the errno of the failure.
  explicit operator bool() const { return static_cast<bool>(fd_); }
  int error() const { return error_; }

  // The descriptor of the file to fill (of a temporary file).
  int fd() const { return fd_.get(); }

  // Closes a duplicate of the descriptor and answers 0 or the errno of that close: a late
  // write error shows there as it would on the last close, while the lock stays with the
  // descriptor kept.
  int CloseDuplicate() const;

  // Renames the temporary over its destination: rename(name) gets the name to rename (the
  // link's, for a link temporary) and answers 0 or an errno. ENOENT without a call when
  // the temporary was removed meanwhile.
  int Rename(const std::function<int(const std::string& name)>& rename);

 private:
  InFlightTemporary(int dir_fd, const std::string& destination_name, const std::string* target);

  std::unique_ptr<InFlightEntry> entry_;
  FileDescriptor fd_;
  int error_ = 0;
};

// Removes every temporary in flight now; the copies they belong to fail when they come to
// rename them. For a window closed while it copies.
void RemoveInFlightTemporaries();

// The same for a process about to end: no temporary is made, renamed or removed after it
// (the threads that come to do so wait for good), so none can be left behind.
void RemoveInFlightTemporariesForGood();

}  // namespace duplora::Copy
