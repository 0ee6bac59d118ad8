#pragma once

#include "copy/destination_folders.h"
#include "copy/folder_flushes.h"
#include "copy/open_sources.h"

namespace duplora::Copy {

// What the items of one run share: the folders they write into and the sources they read,
// kept open from one item to the next, and with the checks, when each folder is flushed.
struct RunContext {
  DestinationFolders folders;
  OpenSources sources;
  CopyChecks checks;
  FolderFlushes flushes;
};

}  // namespace duplora::Copy
