#pragma once

#include <string>

#include "fs/file_descriptor.h"

// The temporary files a copy fills beside its destination before renaming them over it.
namespace duplora::Copy {

// Creates the temporary file for a destination name in the folder open as dir_fd
// (O_EXCL, owner-only, not through a link) and answers its descriptor, or none with errno
// set; its name goes to temporary_name. The first names tried are derived from the
// destination name, so the copy that next replaces a destination finds what an earlier
// copy to it left behind when its process was killed: a file of ours there that no live
// copy holds (each copy keeps its temporary file locked while it fills it) is removed
// and its name used again. Random names follow when the derived ones are taken.
FileDescriptor CreateTemporaryFor(int dir_fd, const std::string& destination_name,
                                  std::string& temporary_name);

}  // namespace duplora::Copy
