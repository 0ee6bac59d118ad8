#pragma once

#include <string>

#include "fs/file_descriptor.h"

// The temporary files a copy fills beside its destination before renaming them over it,
// and the symbolic links a folder copy makes the same way.
namespace duplora::Copy {

// How many names derived from the destination name are tried before random ones.
inline constexpr int kDerivedTemporaryNames = 4;

// Creates the temporary file for a destination name in the folder open as dir_fd
// (O_EXCL, owner-only, not through a link), locked for as long as its descriptor stays
// open, and answers its descriptor, or none with errno set; its name goes to
// temporary_name. The first names tried are derived from the destination name, so the
// copy that next replaces a destination finds what an earlier copy to it left behind
// when its process was killed: a file of ours there that no live copy holds (each copy
// keeps its temporary file locked until it is renamed or removed) is removed and its name
// used again. A name that holds anything else (a link, a folder, a file of another user,
// a file a live copy holds) is passed over for the next one; random names follow the
// derived ones. errno tells why no file could be made: EEXIST when every name was taken.
FileDescriptor CreateTemporaryFor(int dir_fd, const std::string& destination_name,
                                  std::string& temporary_name);

// The n-th name CreateTemporaryFor tries for a destination name (n below
// kDerivedTemporaryNames).
std::string DerivedTemporaryName(const std::string& destination_name, int n);

// Makes a symbolic link to target under a temporary name for a destination name in the
// folder open as dir_fd, with the locked file that marks it as in use: a file made as
// CreateTemporaryFor makes one, named lock_name, whose descriptor is answered (none with
// errno set when nothing could be made). The link is named LinkTemporaryName(lock_name)
// and counts as abandoned once its lock file is free.
FileDescriptor CreateLinkTemporaryFor(int dir_fd, const std::string& destination_name,
                                      const std::string& target, std::string& lock_name);

// The name of the link temporary that the lock file lock_name marks, and the name of the
// lock file that marks a link temporary (the same rule both ways).
std::string LinkTemporaryName(const std::string& lock_name);

// Removes the temporary name in the folder open as dir_fd when it is what a copy left
// behind on ending mid-way: a temporary file of this user that no live copy holds locked,
// or a link temporary of this user whose lock file no live copy holds. Anything else
// stays. Answers true when it was removed; errno is kept as it was.
bool RemoveAbandonedTemporary(int dir_fd, const std::string& name);

}  // namespace duplora::Copy
