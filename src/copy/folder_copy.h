#pragma once

#include <string>

#include "copy/copy_file.h"

// The copy of a whole folder into another, as a folder item of the copy run makes it.
namespace duplora::Copy {

// What became of a folder copy: how many entries could not be copied and the reason of
// the first of them.
struct FolderCopyResult {
  std::size_t failures = 0;
  std::string first_reason;
  bool ok() const { return failures == 0; }
};

// Copies everything below the source folder into the destination folder, which exists:
// subfolders are made where missing and merged where present, files are copied with
// CopyFileChecked and replace files of the same name, symbolic links are made again as
// links (never followed, so a link cycle ends). An entry that fails is counted and the
// rest goes on.
FolderCopyResult CopyFolderContents(const std::string& source, const std::string& destination,
                                    const CopyYield& yield = {});

// True when the destination folder is the source folder or lies below it, judged by
// device and inode along the destination's levels that exist (so links count). False when
// the source cannot be read.
bool DestinationInsideSource(const std::string& source, const std::string& destination);

}  // namespace duplora::Copy
