#pragma once

#include <sys/types.h>

#include "copy/copy_file.h"

// What --fsync and --verify make sure of before a copy takes the destination's place.
namespace duplora::Copy {

// CheckCopy's answer for a copy that reads back different from its source.
inline constexpr int kCopyDiffers = -1;

// Flushes the copy open as copy_fd (read and write) to the device, and with checks.verify
// drops its cached pages and reads it back, comparing it with the first `size` bytes of the
// source open as source_fd (and finding nothing after them). Answers 0, the errno of a
// failed flush or read, or kCopyDiffers. Nothing to do without checks.
int CheckCopy(int source_fd, int copy_fd, off_t size, const CopyChecks& checks);

// Flushes the folder open as folder_fd after an entry was made in it, so the entry lasts
// through a power cut. Answers 0 or an errno; a descriptor that cannot be flushed (O_PATH)
// is flushed through a new one.
int FlushFolder(int folder_fd);

}  // namespace duplora::Copy
