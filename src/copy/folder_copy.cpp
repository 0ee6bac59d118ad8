#include "copy/folder_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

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

class FolderCopier {
 public:
  explicit FolderCopier(const CopyYield& yield) : yield_(yield) {}

  void Copy(const std::string& source, const std::string& destination) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(source.c_str()), ::closedir);
    if (!dir)
      return Fail(SystemErrorText(errno));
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
    for (const auto& [name, type] : entries) {
      CopyEntry(Join(source, name), Join(destination, name), type);
    }
  }

  FolderCopyResult result;

 private:
  void Fail(const std::string& reason) {
    if (result.failures++ == 0)
      result.first_reason = reason;
  }

  void CopyEntry(const std::string& from, const std::string& to, unsigned char type) {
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
        if (::mkdir(to.c_str(), 0777) != 0 && !(errno == EEXIST && Main::IsDirectory(to))) {
          return Fail(SystemErrorText(errno));
        }
        return Copy(from, to);
      case DT_REG: {
        const FileCopyResult copied = CopyFileChecked(from, to, false, yield_);
        if (!copied.copied)
          Fail(copied.reason);
        return;
      }
      case DT_LNK:
        return CopyLink(from, to);
      default:
        return Fail(Text::kNotRegularFile);
    }
  }

  // Makes the link under a temporary name and renames it over the destination, so an
  // existing file there is replaced whole, as files are.
  void CopyLink(const std::string& from, const std::string& to) {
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
    std::string temporary;
    int made = -1;
    for (int attempt = 0; attempt < 100 && made != 0; ++attempt) {
      temporary = NewTemporaryPath(ParentFolder(to));
      made = ::symlink(target.c_str(), temporary.c_str());
      if (made != 0 && errno != EEXIST)
        break;
    }
    if (made != 0)
      return Fail(SystemErrorText(errno));
    if (::rename(temporary.c_str(), to.c_str()) != 0) {
      const int err = errno;
      ::unlink(temporary.c_str());
      Fail(SystemErrorText(err));
    }
  }

  const CopyYield& yield_;
};

struct Identity {
  dev_t dev;
  ino_t ino;
  bool operator==(const Identity&) const = default;
};

}  // namespace

FolderCopyResult CopyFolderContents(const std::string& source, const std::string& destination,
                                    const CopyYield& yield) {
  FolderCopier copier(yield);
  copier.Copy(source, destination);
  return copier.result;
}

bool DestinationInsideSource(const std::string& source, const std::string& destination) {
  struct stat st;
  if (::stat(source.c_str(), &st) != 0)
    return false;
  const Identity wanted{st.st_dev, st.st_ino};

  // The deepest level of the destination that exists as a folder; what lies below it does
  // not exist yet and so cannot be the source.
  std::string deepest = !destination.empty() && destination[0] == '/' ? "/" : ".";
  for (const auto& level : Main::FolderPathLevels(destination, PathStyle::Posix)) {
    if (!Main::IsDirectory(level))
      break;
    deepest = level;
  }
  // Walk up through ".." from there: the folders physically above it, whatever links
  // the path went through.
  FileDescriptor fd(::open(deepest.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd)
    return false;
  for (int depth = 0; depth < 4096; ++depth) {
    if (::fstat(fd.get(), &st) != 0)
      return false;
    const Identity here{st.st_dev, st.st_ino};
    if (here == wanted)
      return true;
    fd.reset(::openat(fd.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
      return false;
    struct stat up;
    if (::fstat(fd.get(), &up) != 0)
      return false;
    if (Identity{up.st_dev, up.st_ino} == here)
      return false;  // the root is its own parent
  }
  return false;
}

}  // namespace duplora::Copy
