#pragma once

#include <cstdint>
#include <string>

#include "copy/copy_file.h"
#include "copy/source_folders.h"

// The copy of a whole folder into another, as a folder item of the copy run makes it.
namespace duplora::Copy {

// What became of a folder copy: how many entries could not be copied and the reason of
// the first of them; when that was a subfolder kept out of the copy (a link, a folder of
// the source), its path too, since the destination folder alone does not tell which.
struct FolderCopyResult {
  std::size_t failures = 0;
  std::string first_reason;
  std::string first_path;
  std::uint64_t bytes = 0;  // of the files copied
  bool ok() const { return failures == 0; }
};

// Copies everything below the source folder into the destination folder, which exists
// and is followed as named. Below it nothing is followed: every folder is made or entered
// through the descriptor of the folder above it, and a symbolic link found where a folder
// goes keeps its subtree out of the copy (reported as kDestinationIsLink), so neither a
// link that was there nor one swapped in meanwhile is written through. A destination
// folder, made or entered, that is one of source_folders is refused before anything is
// written in it (kInsideSource). Each folder entered is first cleared of abandoned
// temporaries. Subfolders are otherwise made where missing and merged where present;
// files are copied with CopyFileAt and replace files and links of the same name; symbolic
// links are made again as links (never followed, so a link cycle ends). An entry that
// fails is counted and the rest goes on. Every folder the copy makes (the destination
// too, when `made` says this copy made it) is the owner's alone while it fills, then gets
// the source folder's attributes, permissions with ACLs (CarryAttributes) and times;
// folders that were there keep theirs. The files of a folder are copied up to `jobs` at a
// time (yield is then called on several threads). With checks, every file is flushed (and
// verified) before it takes its name, and every folder is flushed once its entries are in.
FolderCopyResult CopyFolderContents(const std::string& source, const std::string& destination,
                                    const SourceFolders& source_folders, bool made = false,
                                    const CopyYield& yield = {}, unsigned jobs = 1,
                                    const CopyChecks& checks = {});

// True when the destination folder is the source folder or lies below it, judged by
// device and inode along the destination's levels that exist (so links count). False when
// the source cannot be read.
bool DestinationInsideSource(const std::string& source, const std::string& destination);

// True when the deepest level of the destination that exists, or a folder above it, is
// one of the source's folders (so bind mounts count: a folder mounted again elsewhere has
// the same device and inode).
bool DestinationInsideFolders(const SourceFolders& source_folders, const std::string& destination);

}  // namespace duplora::Copy
