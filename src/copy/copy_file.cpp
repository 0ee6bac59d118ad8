#include "copy/copy_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <utility>

#include "copy/carried_attributes.h"
#include "copy/copy_data.h"
#include "copy/in_flight_temporary.h"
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

// Why a source that is not a regular file is not copied.
FileCopyResult WrongType(mode_t mode) {
  return S_ISDIR(mode) ? Failed(EISDIR) : Failed(Text::kNotRegularFile);
}

// The source as a copy reads it: open, with the file's state taken through the open
// descriptor; or no descriptor and the reason.
struct OpenedSource {
  FileDescriptor fd;
  struct stat st {};
  FileCopyResult failure;
};

OpenedSource OpenSource(const std::string& source) {
  OpenedSource opened;
  if (source.find('\0') != std::string::npos) {
    opened.failure = SourceFailed(ENOENT);
    return opened;
  }
  // Only a regular file is opened: opening a device can have effects of its own.
  if (::stat(source.c_str(), &opened.st) != 0) {
    opened.failure = SourceFailed(errno);
    return opened;
  }
  if (!S_ISREG(opened.st.st_mode)) {
    opened.failure = WrongType(opened.st.st_mode);
    return opened;
  }
  // O_NONBLOCK: should a named pipe take the file's place meanwhile, the open does not
  // wait for a writer.
  FileDescriptor fd(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) {
    opened.failure = SourceFailed(errno);
    return opened;
  }
  if (::fstat(fd.get(), &opened.st) != 0) {
    opened.failure = Failed(errno);
    return opened;
  }
  if (!S_ISREG(opened.st.st_mode)) {
    opened.failure = WrongType(opened.st.st_mode);
    return opened;
  }
  opened.fd = std::move(fd);
  return opened;
}

bool IsSame(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Fills a new temporary file in the folder with the source's bytes, attributes,
// permissions and times, then puts it in place with `rename` (which answers 0 or an
// errno). On any failure the temporary file is removed and the destination stays as it
// was.
FileCopyResult FillAndRename(const OpenedSource& in, int folder, const std::string& name,
                             const CopyYield& yield,
                             const std::function<int(const std::string&)>& rename) {
  InFlightTemporary temporary(folder, name);
  if (!temporary)
    return Failed(temporary.error());

  const struct stat& from = in.st;
  const DataCopyResult data = CopyData(in.fd.get(), temporary.fd(), from, yield);
  int err = data.error;
  if (err == 0 && !data.source_changed)
    err = CarryAttributes(in.fd.get(), from, temporary.fd(), CarriedKind::kFile);
  if (err == 0 && !data.source_changed) {
    const timespec times[2] = {from.st_atim, from.st_mtim};
    if (::futimens(temporary.fd(), times) != 0)
      err = errno;
  }
  // The file stays open, and so locked, until it is renamed or removed: closed earlier,
  // another copy could take it for abandoned and put its own half-written file under its
  // name. A duplicate is closed instead, where a late write error shows.
  if (const int close_err = temporary.CloseDuplicate(); err == 0)
    err = close_err;
  if (err == 0 && !data.source_changed)
    err = temporary.Rename(rename);
  // A temporary file that was not renamed is removed as `temporary` goes.
  if (err != 0)
    return Failed(err);
  if (data.source_changed)
    return Failed(Text::kSourceChanged);
  return {true, {}};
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
  OpenedSource in = OpenSource(source);
  if (!in.fd)
    return in.failure;

  struct stat to;
  if (::stat(destination.c_str(), &to) == 0 && IsSame(to, in.st))
    return Failed(Text::kSameFile);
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
  return FillAndRename(in, folder.get(), name, yield, [&](const std::string& temporary) {
    return RenameIntoPlace(folder.get(), temporary, destination, fail_if_exists);
  });
}

FileCopyResult CopyFileAt(const std::string& source, int folder_fd, const std::string& name,
                          const CopyYield& yield) {
  OpenedSource in = OpenSource(source);
  if (!in.fd)
    return in.failure;
  // The name itself, not what a link there leads to: a link is replaced, not followed.
  struct stat to;
  if (::fstatat(folder_fd, name.c_str(), &to, AT_SYMLINK_NOFOLLOW) == 0 && IsSame(to, in.st))
    return Failed(Text::kSameFile);
  return FillAndRename(in, folder_fd, name, yield, [&](const std::string& temporary) {
    return ::renameat(folder_fd, temporary.c_str(), folder_fd, name.c_str()) == 0 ? 0 : errno;
  });
}

}  // namespace duplora::Copy
