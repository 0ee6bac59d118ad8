#include "copy/copy_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "copy/copy_data.h"
#include "copy/temporary_file.h"
#include "core/errors.h"
#include "core/messages.h"
#include "fs/file_descriptor.h"

namespace duplora::Copy {

namespace {

FileCopyResult Failed(int err) {
  return {false, SystemErrorText(err)};
}
FileCopyResult Failed(const char* reason) {
  return {false, reason};
}
FileCopyResult SourceFailed(int err) {
  FileCopyResult failed = Failed(err);
  failed.source_missing = err == ENOENT || err == ENOTDIR;
  return failed;
}

// Renames the temporary file (in the folder open as dir_fd) to the destination path. The
// destination is named by its path, not through the folder's descriptor, so a folder
// moved away meanwhile does not take the copy with it.
int RenameIntoPlace(int dir_fd, const std::string& temporary, const std::string& to,
                    bool fail_if_exists) {
  if (!fail_if_exists)
    return ::renameat(dir_fd, temporary.c_str(), AT_FDCWD, to.c_str()) == 0 ? 0 : errno;
  if (::renameat2(dir_fd, temporary.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS)
    return errno;
  // A file system without RENAME_NOREPLACE: a hard link fails the same way on a name
  // that exists.
  if (::linkat(dir_fd, temporary.c_str(), AT_FDCWD, to.c_str(), 0) != 0)
    return errno;
  ::unlinkat(dir_fd, temporary.c_str(), 0);
  return 0;
}

}  // namespace

std::string ParentFolder(const std::string& path) {
  const auto at = path.rfind('/');
  if (at == std::string::npos)
    return ".";
  if (at == 0)
    return "/";
  return path.substr(0, at);
}

FileCopyResult CopyFileChecked(const std::string& source, const std::string& destination,
                               bool fail_if_exists, const CopyYield& yield) {
  // The system reads a path only up to a NUL byte: such a path names another file.
  if (destination.find('\0') != std::string::npos)
    return Failed(EINVAL);
  if (source.find('\0') != std::string::npos)
    return SourceFailed(ENOENT);
  // Only a regular file is opened: opening a device can have effects of its own.
  struct stat from;
  if (::stat(source.c_str(), &from) != 0)
    return SourceFailed(errno);
  if (S_ISDIR(from.st_mode))
    return Failed(EISDIR);
  if (!S_ISREG(from.st_mode))
    return Failed(Text::kNotRegularFile);
  // O_NONBLOCK: should a named pipe take the file's place meanwhile, the open does not
  // wait for a writer.
  const FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!in)
    return SourceFailed(errno);
  if (::fstat(in.get(), &from) != 0)
    return Failed(errno);
  if (S_ISDIR(from.st_mode))
    return Failed(EISDIR);
  if (!S_ISREG(from.st_mode))
    return Failed(Text::kNotRegularFile);

  struct stat to;
  if (::stat(destination.c_str(), &to) == 0 && to.st_dev == from.st_dev &&
      to.st_ino == from.st_ino) {
    return Failed(Text::kSameFile);
  }
  if (fail_if_exists && ::lstat(destination.c_str(), &to) == 0)
    return Failed(EEXIST);

  const auto slash = destination.rfind('/');
  const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
  if (name.empty())
    return Failed(EISDIR);
  // The temporary file is made and removed through the folder's descriptor, so it never
  // stays behind in a folder that was moved while it filled.
  const FileDescriptor folder(
      ::open(ParentFolder(destination).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder)
    return Failed(errno);
  std::string temporary;
  FileDescriptor out = CreateTemporaryFor(folder.get(), name, temporary);
  if (!out)
    return Failed(errno);

  const DataCopyResult data = CopyData(in.get(), out.get(), from, yield);
  int err = data.error;
  if (err == 0 && !data.source_changed && ::fchmod(out.get(), from.st_mode & 0777) != 0)
    err = errno;
  if (err == 0 && !data.source_changed) {
    const timespec times[2] = {from.st_atim, from.st_mtim};
    if (::futimens(out.get(), times) != 0)
      err = errno;
  }
  // The file stays open, and so locked, until it is renamed or removed: closed earlier,
  // another copy could take it for abandoned and put its own half-written file under its
  // name. A duplicate is closed instead, where a late write error shows.
  FileDescriptor duplicate(::fcntl(out.get(), F_DUPFD_CLOEXEC, 0));
  if (const int close_err = duplicate ? duplicate.Close() : errno; err == 0)
    err = close_err;
  if (err == 0 && !data.source_changed)
    err = RenameIntoPlace(folder.get(), temporary, destination, fail_if_exists);
  if (err != 0 || data.source_changed) {
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    return err != 0 ? Failed(err) : Failed(Text::kSourceChanged);
  }
  return {true, {}};
}

}  // namespace duplora::Copy
