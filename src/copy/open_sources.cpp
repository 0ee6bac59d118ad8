#include "copy/open_sources.h"

#include <fcntl.h>

#include <cerrno>

#include "core/errors.h"
#include "core/messages.h"

namespace duplora::Copy {

namespace {

// Sources kept open: the threads of a run work on neighbouring items, and the items of
// one source are neighbours.
constexpr std::size_t kKeptSources = 8;

FileCopyResult SourceFailed(int err) {
  FileCopyResult failed{false, SystemErrorText(err)};
  failed.error = err;
  failed.source_missing = err == ENOENT || err == ENOTDIR;
  return failed;
}

FileCopyResult WrongType(mode_t mode) {
  if (S_ISDIR(mode))
    return SourceFailed(EISDIR);
  return {false, Text::kNotRegularFile};
}

}  // namespace

std::shared_ptr<SourceFile> OpenSourceFile(int dir_fd, const std::string& path, bool listed_regular,
                                           struct stat& st, FileCopyResult& failure) {
  if (path.find('\0') != std::string::npos) {
    failure = SourceFailed(ENOENT);
    return nullptr;
  }
  if (!listed_regular) {
    if (::fstatat(dir_fd, path.c_str(), &st, 0) != 0) {
      failure = SourceFailed(errno);
      return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
      failure = WrongType(st.st_mode);
      return nullptr;
    }
  }
  // O_NONBLOCK: should a named pipe take the file's place meanwhile, the open does not
  // wait for a writer.
  auto source = std::make_shared<SourceFile>();
  source->fd.reset(
      ::openat(dir_fd, path.c_str(),
               O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (listed_regular ? O_NOFOLLOW : 0)));
  // A link in the listed file's place since: looked at as any other source.
  if (!source->fd && errno == ELOOP && listed_regular)
    return OpenSourceFile(dir_fd, path, false, st, failure);
  if (!source->fd) {
    failure = SourceFailed(errno);
    return nullptr;
  }
  if (::fstat(source->fd.get(), &st) != 0) {
    failure = SourceFailed(errno);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    failure = WrongType(st.st_mode);
    return nullptr;
  }
  return source;
}

std::shared_ptr<SourceFile> OpenSources::Open(const std::string& path, struct stat& st,
                                              FileCopyResult& failure) {
  std::shared_ptr<SourceFile> kept;
  {
    const std::lock_guard lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->first == path) {
        kept = it->second;
        kept_.erase(it);
        break;
      }
    }
  }
  if (kept && (::fstat(kept->fd.get(), &st) != 0 || st.st_nlink == 0))
    kept.reset();
  if (!kept)
    kept = OpenSourceFile(AT_FDCWD, path, false, st, failure);
  if (!kept)
    return nullptr;
  const std::lock_guard lock(mutex_);
  kept_.emplace_front(path, kept);
  if (kept_.size() > kKeptSources)
    kept_.pop_back();
  return kept;
}

}  // namespace duplora::Copy
