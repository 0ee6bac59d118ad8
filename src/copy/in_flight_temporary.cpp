#include "copy/in_flight_temporary.h"

#include <fcntl.h>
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

  // Removes the names still there; with the mutex held.
  void RemoveNames() {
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
  {
    Registry& registry = Listed();
    const std::lock_guard lock(registry.mutex);
    registry.entries.push_back(entry_.get());
  }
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
