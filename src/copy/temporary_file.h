#pragma once

#include <sys/types.h>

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

// Makes a file without a name in the folder open as dir_fd (O_TMPFILE), with the given
// permission bits (nobody else can open it while it has no name), and answers its
// descriptor, or none with errno set. Where the file system makes no such files errno
// says so (UnnamedUnsupported).
FileDescriptor CreateUnnamedTemporary(int dir_fd, mode_t mode);

// True for the errors that mean the folder's file system makes no unnamed files, or that
// one cannot be given a name from here, rather than that the copy failed.
bool UnnamedUnsupported(int err);

// Gives the unnamed file open as fd the name `name` in the folder open as dir_fd (or a
// path, with AT_FDCWD), failing with EEXIST when the name is taken. Answers 0 or an errno;
// ENOTSUP when this process has no way to do it (neither /proc nor the privilege to link a
// descriptor).
int LinkUnnamed(int fd, int dir_fd, const std::string& name);

// Gives the unnamed file open as fd, which this process holds locked, a temporary name for
// the destination name in the folder open as dir_fd, as CreateTemporaryFor chooses one
// (abandoned temporaries under the derived names are removed on the way). Answers 0 with
// the name in temporary_name, or an errno.
int NameUnnamedTemporary(int fd, int dir_fd, const std::string& destination_name,
                         std::string& temporary_name);

// Whether copies fill new destinations through unnamed files where the file system makes
// them (the default); off, every copy fills a named temporary file. Read from the
// environment (DUPLORA_NAMED_TEMPORARIES=1 turns it off) on first use; the setter is for
// tests.
bool UnnamedTemporariesWanted();
void SetUnnamedTemporariesWanted(bool wanted);

// Removes the temporary name in the folder open as dir_fd when it is what a copy left
// behind on ending mid-way: a temporary file of this user that no live copy holds locked,
// or a link temporary of this user whose lock file no live copy holds. Anything else
// stays. Answers true when it was removed; errno is kept as it was.
bool RemoveAbandonedTemporary(int dir_fd, const std::string& name);

}  // namespace duplora::Copy
