#include "copy/in_flight_temporary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <list>
#include <mutex>

#include "copy/temporary_file.h"

namespace duplora::Copy {

// Guarded by its mutex: which of the temporary's names are there to remove.
struct InFlightEntry {
  std::mutex mutex;
  int dir_fd = -1;
  bool link = false;
  std::string lock_name;  // the temporary file, or the lock file of a link temporary
  bool file_there = false;
  bool link_there = false;
  bool unnamed = false;    // a file without a name yet
  bool cancelled = false;  // an unnamed file that is to get no name

  // Removes the names still there; with the mutex held.
  void RemoveNames() {
    cancelled = unnamed;
    if (link_there)
      ::unlinkat(dir_fd, LinkTemporaryName(lock_name).c_str(), 0);
    if (file_there)
      ::unlinkat(dir_fd, lock_name.c_str(), 0);
    link_there = false;
    file_there = false;
  }
};

namespace {

struct Registry {
  std::mutex mutex;
  std::list<InFlightEntry*> entries;
};

Registry& Listed() {
  // Never destroyed: a signal may come while the program's statics are torn down.
  static Registry* const registry = new Registry;
  return *registry;
}

}  // namespace

InFlightTemporary::InFlightTemporary(int dir_fd, const std::string& destination_name)
    : InFlightTemporary(dir_fd, destination_name, nullptr) {}

InFlightTemporary::InFlightTemporary(int dir_fd, const std::string& destination_name,
                                     const std::string& target)
    : InFlightTemporary(dir_fd, destination_name, &target) {}

InFlightTemporary::InFlightTemporary(int dir_fd, const std::string& destination_name,
                                     const std::string* target)
    : entry_(std::make_unique<InFlightEntry>()) {
  entry_->dir_fd = dir_fd;
  entry_->link = target != nullptr;
  Register();
  const std::lock_guard lock(entry_->mutex);
  std::string name;
  fd_ = target != nullptr ? CreateLinkTemporaryFor(dir_fd, destination_name, *target, name)
                          : CreateTemporaryFor(dir_fd, destination_name, name);
  if (!fd_) {
    error_ = errno;
    return;
  }
  entry_->lock_name = name;
  entry_->file_there = true;
  entry_->link_there = entry_->link;
}

InFlightTemporary::InFlightTemporary(int dir_fd, UnnamedFile unnamed)
    : entry_(std::make_unique<InFlightEntry>()) {
  entry_->dir_fd = dir_fd;
  entry_->unnamed = true;
  Register();
  const std::lock_guard lock(entry_->mutex);
  fd_ = CreateUnnamedTemporary(dir_fd, unnamed.mode);
  if (!fd_)
    error_ = errno;
}

void InFlightTemporary::Register() {
  Registry& registry = Listed();
  const std::lock_guard lock(registry.mutex);
  registry.entries.push_back(entry_.get());
}

InFlightTemporary::~InFlightTemporary() {
  {
    const std::lock_guard lock(entry_->mutex);
    entry_->RemoveNames();
  }
  Registry& registry = Listed();
  const std::lock_guard lock(registry.mutex);
  registry.entries.remove(entry_.get());
}

int InFlightTemporary::CloseDuplicate() const {
  FileDescriptor duplicate(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
  if (!duplicate)
    return errno;
  return duplicate.Close();
}

int InFlightTemporary::Rename(const std::function<int(const std::string& name)>& rename) {
  const std::lock_guard lock(entry_->mutex);
  bool& there = entry_->link ? entry_->link_there : entry_->file_there;
  if (!there)
    return ENOENT;
  const int err = rename(entry_->link ? LinkTemporaryName(entry_->lock_name) : entry_->lock_name);
  if (err == 0)
    there = false;
  return err;
}

int InFlightTemporary::Link(int to_dir, const std::string& name) {
  const std::lock_guard lock(entry_->mutex);
  if (entry_->cancelled)
    return ENOENT;
  return LinkUnnamed(fd_.get(), to_dir, name);
}

int InFlightTemporary::Name(const std::string& destination_name) {
  const std::lock_guard lock(entry_->mutex);
  if (entry_->cancelled)
    return ENOENT;
  // Locked before it has a name, so no copy clearing abandoned temporaries can take it
  // (nobody else can hold the lock of a file without a name; a file system without locks
  // loses the mark, as for any temporary file).
  ::flock(fd_.get(), LOCK_EX | LOCK_NB);
  std::string name;
  if (const int err = NameUnnamedTemporary(fd_.get(), entry_->dir_fd, destination_name, name);
      err != 0) {
    return err;
  }
  entry_->unnamed = false;
  entry_->lock_name = name;
  entry_->file_there = true;
  return 0;
}

void RemoveInFlightTemporaries() {
  Registry& registry = Listed();
  const std::lock_guard lock(registry.mutex);
  for (InFlightEntry* entry : registry.entries) {
    const std::lock_guard entry_lock(entry->mutex);
    entry->RemoveNames();
  }
}

void RemoveInFlightTemporariesForGood() {
  // The locks are taken and never given back.
  Registry& registry = Listed();
  registry.mutex.lock();
  for (InFlightEntry* entry : registry.entries) {
    entry->mutex.lock();
    entry->RemoveNames();
  }
}

}  // namespace duplora::Copy
