#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The copy of one file, as the copy run and a folder copy make it.
namespace duplora::Copy {

// Called between the chunks of a large file, so a window can let its events run.
using CopyYield = std::function<void()>;

// Bytes moved per chunk between two calls of the yield.
inline constexpr std::size_t kCopyChunkBytes = 8u << 20;

// What became of one file copy: copied, or not with the reason (the system's error text
// or one of the run's own reasons).
struct FileCopyResult {
  bool copied = false;
  std::string reason;
  bool source_missing = false;  // the source could not be found (ENOENT, ENOTDIR)
  int error = 0;                // the errno behind the reason, when the system gave one
  // The destination's folder, as it was open, was removed or is on another file system
  // than the folder the destination path leads to now.
  bool folder_gone = false;
  std::uint64_t bytes = 0;  // copied
};

// What a copy makes sure of before its file takes the destination's place.
struct CopyChecks {
  // The file is flushed to the device before it takes its name, and its folder after.
  bool fsync = false;
  // The file is flushed, its cached pages dropped, and it is read back and compared with
  // the source byte for byte; a copy that reads back different does not take its place.
  // Implies fsync.
  bool verify = false;
  // Told when a copy starts to read back (true) and when it is done with it (false), on
  // the thread that copies.
  std::function<void(bool reading_back)> reading_back;
};

class DestinationFolder;
struct RunContext;

// Copies a regular file to a destination path. A new destination is filled as a file
// without a name in the destination's folder (where its file system makes such files),
// which gets the source's extended attributes, its permission bits with its ACL
// (CarryAttributes) and its access and modification times to the nanosecond, and only
// then its name: whatever happens meanwhile, no part-made file ever has a name. Where the
// name turns out to be taken, and on file systems without such files, the bytes go into a
// named temporary file in the destination's folder (owner-only until done) that is renamed
// over the destination. So an existing destination (read-only, or a symbolic link) is
// replaced whole and never written through; when anything fails it stays as it was and the
// temporary file is removed. A named temporary file that an earlier copy to the same
// destination left behind when its process was killed is removed on the way. A destination
// that is the source itself (same device and inode) is left alone and answered as not
// copied; a source that is not a regular file is refused without being opened. With
// fail_if_exists an existing destination is not replaced. The copy holds the source's bytes
// as they were when it was opened (CopyData: holes kept, a source that shrinks meanwhile
// answered as changed, a file that reports size 0 read to its end).
FileCopyResult CopyFileChecked(const std::string& source, const std::string& destination,
                               bool fail_if_exists = false, const CopyYield& yield = {},
                               const CopyChecks& checks = {});

// The same within a run: the destination's folder is the one open as `folder` (entered
// through run.folders), and the source is taken from run.sources, so a source that goes to
// several destinations is opened once (and looked at again through its descriptor). With
// checks, the folder is not flushed: the run flushes it once its items are done.
FileCopyResult CopyFileInRun(const std::string& source, const std::string& destination,
                             RunContext& run, const DestinationFolder& folder,
                             const CopyYield& yield = {}, const CopyChecks& checks = {});

// Copies a regular file, as CopyFileChecked does, to the name in the folder open as
// `folder`: the file gets its name through that descriptor, so whatever the folder's path
// leads to meanwhile, the file lands in that folder. An entry at the name that is a symbolic
// link is replaced by the file, never followed; one that is the source itself (same device
// and inode) is left alone. The source (a path in the folder open as source_dir, or
// AT_FDCWD) was just listed as a regular file in its folder: it is opened without a look
// first, and not through a link. With checks, the folder is not flushed: the caller flushes
// it once its entries are in.
FileCopyResult CopyFileAt(int source_dir, const std::string& source,
                          const DestinationFolder& folder, const std::string& name,
                          const CopyYield& yield = {}, const CopyChecks& checks = {});
// The same into the folder open as folder_fd (which the copy leaves open).
FileCopyResult CopyFileAt(const std::string& source, int folder_fd, const std::string& name,
                          const CopyYield& yield = {});

// The folder part of a path ("." without a separator, "/" for a top-level name).
std::string ParentFolder(const std::string& path);

// True when the name is one of the temporaries a copy makes (the files CopyFileChecked
// fills, the links and lock files of a folder copy).
bool IsCopyTemporaryName(std::string_view name);

}  // namespace duplora::Copy
