#pragma once

#include <sys/types.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "fs/file_descriptor.h"

// The folders copies write into, open for as long as copies go there, with what a copy
// needs to know of each.
namespace duplora::Copy {

// The process's file mode creation mask, or -1 when it cannot be read without changing it.
int CurrentUmask();

// One folder copies write into, open as a descriptor (read-only where it may be, else
// O_PATH) and looked at once.
class DestinationFolder {
 public:
  // Takes the descriptor of the folder; umask is CurrentUmask() of the time.
  DestinationFolder(FileDescriptor fd, int umask);

  int fd() const { return fd_.get(); }

  // Whether an unnamed temporary is worth a try here: not yet refused by the file system.
  bool UnnamedWorthTrying() const { return !no_unnamed_.load(std::memory_order_relaxed); }
  void UnnamedRefused() const { no_unnamed_.store(true, std::memory_order_relaxed); }

  // True when a write error can first show as a file is closed (network and user-space
  // file systems): the copy then closes a duplicate before the file takes its name.
  bool CloseMayReportErrors() const { return close_may_fail_; }

  // True when a file made here with these permission bits gets exactly them: no default
  // ACL takes over, and the mode creation mask takes nothing away.
  bool MakesFilesWithBits(mode_t bits) const {
    return no_default_acl_ && umask_ >= 0 && (bits & static_cast<mode_t>(umask_)) == 0;
  }
  // True when what is made here takes over no ACL: the folder has no default ACL.
  bool InheritsNoAcl() const { return no_default_acl_; }

  // The names the folder held when it was first listed (none for a folder made just now),
  // set before the folder is shared; without them every name may be there.
  void KnowNames(std::unordered_set<std::string> names) {
    names_ = std::move(names);
    names_known_ = true;
  }
  // False when the name was not in the folder when it was listed: a copy to it is most
  // likely a new file (one made since shows as the copy takes the name).
  bool MayHold(const std::string& name) const { return !names_known_ || names_.count(name) > 0; }

 private:
  FileDescriptor fd_;
  mutable std::atomic<bool> no_unnamed_{false};
  bool close_may_fail_ = true;
  bool no_default_acl_ = false;
  int umask_ = -1;
  bool names_known_ = false;
  std::unordered_set<std::string> names_;
};

// Opens the folder at the path (AT_FDCWD) or the name in dir_fd, following links as
// `flags` say (O_NOFOLLOW or 0); none with errno set when it cannot be opened.
std::shared_ptr<DestinationFolder> OpenDestinationFolder(int dir_fd, const std::string& name,
                                                         int flags, int umask);

// The destination folders of one run, by path, each opened on first use and then cleared
// of abandoned temporaries (once per run, even when it is opened again later). A few dozen
// are kept open; shared by the threads of the run.
class DestinationFolders {
 public:
  DestinationFolders();

  // The folder at the path; none with errno set when it cannot be opened.
  std::shared_ptr<DestinationFolder> Enter(const std::string& path);
  // Lets the folder at the path go, so the next Enter opens the path again (for a folder
  // found removed or replaced since it was opened).
  void Forget(const std::string& path);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<DestinationFolder>> open_;
  std::deque<std::string> opened_order_;
  std::unordered_set<std::string> cleared_;
  int umask_;
};

}  // namespace duplora::Copy
