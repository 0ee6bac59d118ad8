#pragma once

#include <sys/stat.h>

#include "copy/copy_file.h"

// Moving the bytes of one open file into another.
namespace duplora::Copy {

struct DataCopyResult {
  int error = 0;                // errno of a failed read or write, 0 when none
  bool source_changed = false;  // the source shrank while it was copied
  bool ok() const { return error == 0 && !source_changed; }
};

// Copies the source open as `in`, as fstat described it in `from`, into the empty file
// open as `out`, at the same offsets. The copy holds the bytes the source had when it was
// opened: a file that grows meanwhile is copied up to its size at that moment, and one
// that shrinks is answered as changed (its copy would mix two versions). A file that
// reports size 0 (as files under /proc do) is read to its end. Holes of a sparse source
// stay holes, found with SEEK_DATA and SEEK_HOLE. Data moves with copy_file_range where the
// kernel offers it, else with read and write; the yield is called after every
// kCopyChunkBytes moved.
DataCopyResult CopyData(int in, int out, const struct stat& from, const CopyYield& yield);

}  // namespace duplora::Copy
