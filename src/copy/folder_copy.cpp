#include "copy/folder_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include "copy/abandoned_temporaries.h"
#include "copy/carried_attributes.h"
#include "copy/copy_checks.h"
#include "copy/destination_folders.h"
#include "copy/file_jobs.h"
#include "copy/in_flight_temporary.h"
#include "core/errors.h"
#include "core/messages.h"
#include "fs/file_descriptor.h"
#include "fs/path_helpers.h"

namespace duplora::Copy {

namespace {

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/')
    return folder + name;
  return folder + "/" + name;
}

// A folder the copy makes stays the owner's alone until it has the source folder's
// permissions, which come once its entries are in.
constexpr mode_t kMadeFolderMode = 0700;

class FolderCopier {
 public:
  FolderCopier(const SourceFolders& source_folders, const CopyYield& yield, unsigned jobs,
               const CopyChecks& checks)
      : source_folders_(source_folders),
        yield_(yield),
        umask_(CurrentUmask()),
        jobs_(jobs),
        checks_(checks) {}

  void CopyInto(const std::string& source, const std::string& destination, bool made) {
    // A folder the copy made is open for reading, so its attributes can be set through it.
    const auto folder = OpenDestinationFolder(AT_FDCWD, destination, 0, umask_);
    if (!folder)
      return Fail(SystemErrorText(errno));
    if (source_folders_.HoldsOpen(folder->fd()))
      return Fail(Text::kInsideSource);
    // What a folder copy killed here earlier left goes first.
    Clear(*folder, made);
    Copy(source, *folder, destination, made);
  }

  FolderCopyResult result;

 private:
  void Fail(const std::string& reason) {
    if (result.failures++ == 0)
      result.first_reason = reason;
  }

  // Removes what copies killed in the folder left, and learns which names it holds; a
  // folder made just now holds nothing.
  static void Clear(DestinationFolder& folder, bool made) {
    std::vector<std::string> names;
    if (made || RemoveAbandonedTemporaries(folder.fd(), &names))
      folder.KnowNames({names.begin(), names.end()});
  }

  // A destination folder whose subtree is kept out of the copy, reported by its path.
  void Refuse(const std::string& path, const char* reason) {
    if (result.failures == 0)
      result.first_path = path;
    Fail(reason);
  }

  // Copies the source folder's entries into the destination folder open as `folder`,
  // whose path is `destination` (for the reports only). A folder the copy made (`made`)
  // then gets the source folder's attributes, permissions and times, the times last, so
  // deeper folders have theirs before the folders above them.
  void Copy(const std::string& source, const DestinationFolder& folder,
            const std::string& destination, bool made) {
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat from_st;
    if (!from || ::fstat(from.get(), &from_st) != 0)
      return Fail(SystemErrorText(errno));
    // The listing takes a descriptor of its own; `from` stays for the files and the
    // attributes.
    FileDescriptor listing(::fcntl(from.get(), F_DUPFD_CLOEXEC, 0));
    if (!listing)
      return Fail(SystemErrorText(errno));
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listing.get()), ::closedir);
    if (!dir)
      return Fail(SystemErrorText(errno));
    listing.release();
    std::vector<std::pair<std::string, unsigned char>> entries;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..")
        entries.emplace_back(name, entry->d_type);
    }
    if (errno != 0)
      Fail(SystemErrorText(errno));
    dir.reset();
    // The folder's files first, as many at once as the jobs allow; their outcomes count in
    // the order of the listing, as if they had been copied one by one.
    std::vector<std::size_t> files;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].second == DT_REG)
        files.push_back(i);
    }
    std::vector<FileCopyResult> copied(entries.size());
    jobs_.RunAll(files.size(), [&](std::size_t k) {
      const std::string& name = entries[files[k]].first;
      copied[files[k]] = CopyFileAt(from.get(), name, folder, name, yield_, checks_);
    });
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto& [name, type] = entries[i];
      if (type != DT_REG)
        CopyEntry(Join(source, name), folder, name, Join(destination, name), type);
      else if (!copied[i].copied)
        Fail(copied[i].reason);
      else
        result.bytes += copied[i].bytes;
    }
    if (made)
      Finish(from.get(), from_st, folder.fd());
    if (checks_.fsync || checks_.verify) {
      if (const int err = FlushFolder(folder.fd()); err != 0)
        Fail(SystemErrorText(err));
    }
  }

  void Finish(int from, const struct stat& from_st, int folder) {
    if (const int err = CarryAttributes(from, from_st, folder, CarriedKind::kFolder); err != 0)
      Fail(SystemErrorText(err));
    const timespec times[2] = {from_st.st_atim, from_st.st_mtim};
    if (::futimens(folder, times) != 0)
      Fail(SystemErrorText(errno));
  }

  void CopyEntry(const std::string& from, const DestinationFolder& folder, const std::string& name,
                 const std::string& to, unsigned char type) {
    struct stat st;
    if (type == DT_UNKNOWN) {
      if (::lstat(from.c_str(), &st) != 0)
        return Fail(SystemErrorText(errno));
      type = S_ISDIR(st.st_mode)   ? DT_DIR
             : S_ISREG(st.st_mode) ? DT_REG
             : S_ISLNK(st.st_mode) ? DT_LNK
                                   : DT_FIFO;
    }
    switch (type) {
      case DT_DIR:
        return CopySubfolder(from, folder.fd(), name, to);
      case DT_REG: {
        const FileCopyResult copied = CopyFileAt(AT_FDCWD, from, folder, name, yield_, checks_);
        if (!copied.copied)
          Fail(copied.reason);
        else
          result.bytes += copied.bytes;
        return;
      }
      case DT_LNK:
        return CopyLink(from, folder.fd(), name);
      default:
        return Fail(Text::kNotRegularFile);
    }
  }

  void CopySubfolder(const std::string& from, int folder, const std::string& name,
                     const std::string& to) {
    const bool made = ::mkdirat(folder, name.c_str(), kMadeFolderMode) == 0;
    if (!made && errno != EEXIST)
      return Fail(SystemErrorText(errno));
    // Never through a link.
    const auto subfolder = OpenDestinationFolder(folder, name, O_NOFOLLOW, umask_);
    if (!subfolder) {
      const int err = errno;
      struct stat st;
      if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return Refuse(to, Text::kDestinationIsLink);
      // A file where the folder goes: the name is taken.
      return Fail(SystemErrorText(err == ENOTDIR ? EEXIST : err));
    }
    if (source_folders_.HoldsOpen(subfolder->fd()))
      return Refuse(to, Text::kInsideSource);
    Clear(*subfolder, made);
    Copy(from, *subfolder, to, made);
  }

  // Makes the link under a temporary name and renames it over the destination, so an
  // existing file there is replaced whole, as files are.
  void CopyLink(const std::string& from, int folder, const std::string& name) {
    std::string target(256, '\0');
    for (;;) {
      const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
      if (n < 0)
        return Fail(SystemErrorText(errno));
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(static_cast<std::size_t>(n));
        break;
      }
      target.resize(target.size() * 2);
    }
    InFlightTemporary temporary(folder, name, target);
    if (!temporary)
      return Fail(SystemErrorText(temporary.error()));
    const int err = temporary.Rename([&](const std::string& link_name) {
      return ::renameat(folder, link_name.c_str(), folder, name.c_str()) == 0 ? 0 : errno;
    });
    if (err != 0)
      Fail(SystemErrorText(err));
  }

  const SourceFolders& source_folders_;
  const CopyYield& yield_;
  const int umask_;
  FileJobs jobs_;
  const CopyChecks checks_;
};

// Opens the deepest level of the destination that exists as a folder (what lies below it
// does not exist yet and so cannot be the source) and offers it and every folder
// physically above it, through "..", whatever links the path went through, to `found`
// until it answers true. Answers whether it did.
bool AnyFolderAbove(const std::string& destination,
                    const std::function<bool(const struct stat&)>& found) {
  std::string deepest = !destination.empty() && destination[0] == '/' ? "/" : ".";
  for (const auto& level : Main::FolderPathLevels(destination, PathStyle::Posix)) {
    if (!Main::IsDirectory(level))
      break;
    deepest = level;
  }
  FileDescriptor fd(::open(deepest.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd)
    return false;
  struct stat st;
  for (int depth = 0; depth < 4096; ++depth) {
    if (::fstat(fd.get(), &st) != 0)
      return false;
    if (found(st))
      return true;
    fd.reset(::openat(fd.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
      return false;
    struct stat up;
    if (::fstat(fd.get(), &up) != 0)
      return false;
    if (up.st_dev == st.st_dev && up.st_ino == st.st_ino)
      return false;  // the root is its own parent
  }
  return false;
}

}  // namespace

FolderCopyResult CopyFolderContents(const std::string& source, const std::string& destination,
                                    const SourceFolders& source_folders, bool made,
                                    const CopyYield& yield, unsigned jobs,
                                    const CopyChecks& checks) {
  FolderCopier copier(source_folders, yield, jobs, checks);
  copier.CopyInto(source, destination, made);
  return copier.result;
}

bool DestinationInsideSource(const std::string& source, const std::string& destination) {
  struct stat wanted;
  if (::stat(source.c_str(), &wanted) != 0)
    return false;
  return AnyFolderAbove(destination, [&](const struct stat& st) {
    return st.st_dev == wanted.st_dev && st.st_ino == wanted.st_ino;
  });
}

bool DestinationInsideFolders(const SourceFolders& source_folders, const std::string& destination) {
  return AnyFolderAbove(destination, [&](const struct stat& st) {
    return source_folders.Holds(st.st_dev, st.st_ino);
  });
}

}  // namespace duplora::Copy
