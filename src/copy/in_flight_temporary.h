#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

#include "fs/file_descriptor.h"

// The temporaries this process has made and not yet renamed or removed, listed so that a
// program ending on a signal, or a window closed mid-run, removes them before it goes.
namespace duplora::Copy {

struct InFlightEntry;

// Asks for an unnamed temporary file.
struct UnnamedFile {
  mode_t mode;  // its permission bits from the start
};

// One temporary beside a destination while a copy makes it: a file to fill, or a
// symbolic link with the lock file that marks it (temporary_file.h), or a file without a
// name (which nothing can leave behind). A named one's lock is held until it is renamed
// over its destination or removed, so no other copy takes it for abandoned meanwhile. Its
// making, its naming, its renaming and its removal each fall wholly before or wholly after
// a removal of every temporary in flight; an unnamed file gets no name after one.
class InFlightTemporary {
 public:
  // Makes a temporary file for destination_name in the folder open as dir_fd, which
  // stays open while this lives.
  InFlightTemporary(int dir_fd, const std::string& destination_name);
  // Makes a link temporary to target instead.
  InFlightTemporary(int dir_fd, const std::string& destination_name, const std::string& target);
  // Makes an unnamed file in the folder instead; error() tells when the folder's file
  // system makes none (UnnamedUnsupported).
  InFlightTemporary(int dir_fd, UnnamedFile unnamed);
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

  // For an unnamed file: gives it the name `name` in the folder open as to_dir (AT_FDCWD
  // for a path), failing with EEXIST when the name is taken (LinkUnnamed). ENOENT without
  // a try when every temporary in flight was removed meanwhile.
  int Link(int to_dir, const std::string& name);

  // For an unnamed file: locks it and gives it a temporary name for destination_name in
  // its folder, after which it is a temporary file like any other (Rename). Answers 0 or
  // an errno, ENOENT as Link does.
  int Name(const std::string& destination_name);

 private:
  InFlightTemporary(int dir_fd, const std::string& destination_name, const std::string* target);
  void Register();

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
