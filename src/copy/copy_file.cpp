#include "copy/copy_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <utility>

#include "copy/carried_attributes.h"
#include "copy/copy_checks.h"
#include "copy/copy_data.h"
#include "copy/destination_folders.h"
#include "copy/in_flight_temporary.h"
#include "copy/open_sources.h"
#include "copy/run_context.h"
#include "copy/temporary_file.h"
#include "core/errors.h"
#include "core/messages.h"
#include "fs/file_descriptor.h"

namespace duplora::Copy {

namespace {

FileCopyResult Failed(int err) {
  FileCopyResult failed{false, SystemErrorText(err)};
  failed.error = err;
  return failed;
}
FileCopyResult Failed(const char* reason) {
  return {false, reason};
}
bool IsSame(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The source as a copy reads it: its file and its state when the copy began.
struct Source {
  SourceFile& file;
  const struct stat& st;
};

// Where a copy goes. Its temporary is made in `folder`; it takes its name as `path` in
// dir_fd: the destination path itself for a file item (so a folder moved away meanwhile
// does not take the copy with it), the name in the folder for a folder copy.
struct Target {
  const DestinationFolder& folder;
  int dir_fd;
  std::string path;
  std::string name;     // the destination's name in its folder
  bool follow;          // whether a link at the destination counts as what it leads to
  bool fail_if_exists;  // a destination that exists is not replaced
  CopyChecks checks;
  // With the checks; a run and a folder copy flush each folder once, after its entries.
  bool flush_folder = true;
};

// True when the destination is the source itself.
bool IsTheSource(const Target& to, const struct stat& source) {
  struct stat st;
  return ::fstatat(to.dir_fd, to.path.c_str(), &st, to.follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
         IsSame(st, source);
}

// Fills the file open as `out` with the source's bytes, attributes, permissions and times.
// Answers 0 or an errno; `changed` tells of a source that shrank while it was read.
int Fill(const Source& in, int out, bool bits_in_place, bool no_inherited_acl,
         const CopyYield& yield, bool& changed) {
  const DataCopyResult data = CopyData(in.file.fd.get(), out, in.st, yield);
  changed = data.source_changed;
  if (data.error != 0 || changed)
    return data.error;
  CarryHints hints;
  hints.known = &in.file.attributes;
  hints.bits_in_place = bits_in_place;
  hints.no_inherited_acl = no_inherited_acl;
  if (const int err = CarryAttributes(in.file.fd.get(), in.st, out, CarriedKind::kFile, hints))
    return err;
  const timespec times[2] = {in.st.st_atim, in.st.st_mtim};
  return ::futimens(out, times) == 0 ? 0 : errno;
}

// Before the file takes its name: a write error that can first show as the file is closed
// (a duplicate is closed; the file itself stays open, a named temporary keeps its lock),
// then what the checks ask for. Answers 0, an errno or kCopyDiffers.
int BeforeItsName(const Source& in, const InFlightTemporary& temporary, const Target& to) {
  if (to.folder.CloseMayReportErrors()) {
    if (const int err = temporary.CloseDuplicate(); err != 0)
      return err;
  }
  off_t size = in.st.st_size;
  struct stat made;
  // A source that reports size 0 was read to its end.
  if (size == 0 && (to.checks.verify && ::fstat(temporary.fd(), &made) == 0))
    size = made.st_size;
  return CheckCopy(in.file.fd.get(), temporary.fd(), size, to.checks);
}

// After the file took its name: with the checks, its folder is flushed.
FileCopyResult Placed(const Source& in, const Target& to) {
  if ((to.checks.fsync || to.checks.verify) && to.flush_folder) {
    if (const int err = FlushFolder(to.folder.fd()); err != 0)
      return Failed(err);
  }
  FileCopyResult copied{true, {}};
  copied.bytes = static_cast<std::uint64_t>(in.st.st_size);
  return copied;
}

// Renames a named temporary in the folder over the destination.
int RenameOver(const Target& to, const std::string& temporary) {
  const int from = to.folder.fd();
  if (!to.fail_if_exists)
    return ::renameat(from, temporary.c_str(), to.dir_fd, to.path.c_str()) == 0 ? 0 : errno;
  if (::renameat2(from, temporary.c_str(), to.dir_fd, to.path.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS)
    return errno;
  // A file system without RENAME_NOREPLACE: a hard link fails the same way on a name
  // that exists.
  if (::linkat(from, temporary.c_str(), to.dir_fd, to.path.c_str(), 0) != 0)
    return errno;
  ::unlinkat(from, temporary.c_str(), 0);
  return 0;
}

// A failure that says the folder open for the copy is not where the destination path
// leads any more.
FileCopyResult FolderFailed(int err) {
  FileCopyResult failed = Failed(err);
  failed.folder_gone = err == ENOENT || err == ESTALE || err == EXDEV;
  return failed;
}

FileCopyResult Outcome(const Source& in, const Target& to, int err, bool changed) {
  if (err == kCopyDiffers)
    return Failed(Text::kDidNotVerify);
  if (err == EXDEV)
    return FolderFailed(err);
  if (err != 0)
    return Failed(err);
  if (changed)
    return Failed(Text::kSourceChanged);
  return Placed(in, to);
}

// The copy through a file without a name, given its name once whole: a new destination's
// name itself, or, to replace an existing destination (`exists`), a temporary name that is
// then renamed over it. `unsupported` tells that the folder makes no such files, or that
// this process cannot name them: nothing was done then, and the copy goes the named way.
FileCopyResult ThroughUnnamed(const Source& in, const Target& to, bool exists,
                              const CopyYield& yield, bool& unsupported) {
  const mode_t bits = in.st.st_mode & 0777;
  const bool exact = to.folder.MakesFilesWithBits(bits);
  InFlightTemporary temporary(to.folder.fd(), UnnamedFile{exact ? bits : mode_t{0600}});
  if (!temporary) {
    unsupported = UnnamedUnsupported(temporary.error());
    return FolderFailed(temporary.error());
  }
  bool changed = false;
  int err = Fill(in, temporary.fd(), exact, to.folder.InheritsNoAcl(), yield, changed);
  if (err == 0 && !changed)
    err = BeforeItsName(in, temporary, to);
  if (err != 0 || changed)
    return Outcome(in, to, err, changed);
  err = exists ? EEXIST : temporary.Link(to.dir_fd, to.path);
  if (err == EEXIST) {
    // The name is taken (or was): the file there is replaced whole.
    if (!exists && IsTheSource(to, in.st))
      return Failed(Text::kSameFile);
    if (to.fail_if_exists)
      return Failed(EEXIST);
    err = temporary.Name(to.name);
    if (err == 0)
      err = temporary.Rename([&](const std::string& name) { return RenameOver(to, name); });
  }
  unsupported = err == ENOTSUP;
  return Outcome(in, to, err, false);
}

// The copy through a named temporary file renamed over the destination.
FileCopyResult ThroughNamed(const Source& in, const Target& to, const CopyYield& yield) {
  InFlightTemporary temporary(to.folder.fd(), to.name);
  if (!temporary)
    return FolderFailed(temporary.error());
  bool changed = false;
  int err = Fill(in, temporary.fd(), false, to.folder.InheritsNoAcl(), yield, changed);
  if (err == 0 && !changed)
    err = BeforeItsName(in, temporary, to);
  if (err == 0 && !changed)
    err = temporary.Rename([&](const std::string& name) { return RenameOver(to, name); });
  // A temporary file that was not renamed is removed as `temporary` goes.
  return Outcome(in, to, err, changed);
}

FileCopyResult CopyTo(const Source& in, const Target& to, const CopyYield& yield) {
  // A name the folder did not hold when the run first listed it is most likely new: the
  // link that gives the copy its name tells for sure.
  bool exists = false;
  if (to.folder.MayHold(to.name)) {
    struct stat st;
    if (::fstatat(to.dir_fd, to.path.c_str(), &st, to.follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0) {
      if (IsSame(st, in.st))
        return Failed(Text::kSameFile);
      exists = true;
    }
    if (to.fail_if_exists &&
        (exists || ::fstatat(to.dir_fd, to.path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)) {
      return Failed(EEXIST);
    }
  }
  if (UnnamedTemporariesWanted() && to.folder.UnnamedWorthTrying()) {
    bool unsupported = false;
    FileCopyResult copied = ThroughUnnamed(in, to, exists, yield, unsupported);
    if (!unsupported)
      return copied;
    to.folder.UnnamedRefused();
  }
  return ThroughNamed(in, to, yield);
}

// The destination's name, or none for a path that ends in a separator.
std::string NameOf(const std::string& destination) {
  const auto slash = destination.rfind('/');
  return slash == std::string::npos ? destination : destination.substr(slash + 1);
}

FileCopyResult CopyFileToPath(const Source& in, const std::string& destination,
                              const DestinationFolder& folder, bool fail_if_exists,
                              const CopyYield& yield, const CopyChecks& checks, bool flush_folder) {
  const std::string name = NameOf(destination);
  if (name.empty())
    return Failed(EISDIR);
  return CopyTo(
      in, {folder, AT_FDCWD, destination, name, true, fail_if_exists, checks, flush_folder}, yield);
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
                               bool fail_if_exists, const CopyYield& yield,
                               const CopyChecks& checks) {
  // The system reads a path only up to a NUL byte: such a path names another file.
  if (destination.find('\0') != std::string::npos)
    return Failed(EINVAL);
  struct stat st;
  FileCopyResult failure;
  const auto file = OpenSourceFile(AT_FDCWD, source, false, st, failure);
  if (!file)
    return failure;
  if (NameOf(destination).empty())
    return Failed(EISDIR);
  const auto folder = OpenDestinationFolder(AT_FDCWD, ParentFolder(destination), 0, CurrentUmask());
  if (!folder)
    return Failed(errno);
  return CopyFileToPath({*file, st}, destination, *folder, fail_if_exists, yield, checks, true);
}

FileCopyResult CopyFileInRun(const std::string& source, const std::string& destination,
                             RunContext& run, const DestinationFolder& folder,
                             const CopyYield& yield, const CopyChecks& checks) {
  if (destination.find('\0') != std::string::npos)
    return Failed(EINVAL);
  struct stat st;
  FileCopyResult failure;
  const auto file = run.sources.Open(source, st, failure);
  if (!file)
    return failure;
  return CopyFileToPath({*file, st}, destination, folder, false, yield, checks, false);
}

FileCopyResult CopyFileAt(int source_dir, const std::string& source,
                          const DestinationFolder& folder, const std::string& name,
                          const CopyYield& yield, const CopyChecks& checks) {
  struct stat st;
  FileCopyResult failure;
  const auto file = OpenSourceFile(source_dir, source, true, st, failure);
  if (!file)
    return failure;
  return CopyTo({*file, st}, {folder, folder.fd(), name, name, false, false, checks, false}, yield);
}

FileCopyResult CopyFileAt(const std::string& source, int folder_fd, const std::string& name,
                          const CopyYield& yield) {
  FileDescriptor own(::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0));
  if (!own)
    return Failed(errno);
  const DestinationFolder folder(std::move(own), CurrentUmask());
  return CopyFileAt(AT_FDCWD, source, folder, name, yield);
}

}  // namespace duplora::Copy
