#pragma once

#include <string>
#include <vector>

// File probes of the folder services: the files of one folder, whether a path names a file,
// whether a path can be examined at all, and which folder names the walk refuses.
namespace duplora::AddFolder {

// The names (without folder) of the files in `folder` that match the wildcard `pattern`,
// hidden files included, folders never, nor names that do not open as files (dangling
// links, every name of a folder that may be read but not searched). The list is indexed from 1:
// element 0 is always the empty text, so a folder without a match gives the single element {""};
// callers walk 1 to size() - 1. Names are in listing order (see ListingOrderLess) and kept byte for
// byte. A missing folder lists like one without a match; any other listing failure throws AppError.
std::vector<std::string> GetFilesInFolder(std::string folder, const std::string& pattern);

// True when the path leads to something that opens as a file: false for folders, missing
// paths and dangling links. Never fails.
bool IsExistingFile(const std::string& path);

// True when the path's attributes cannot be read for any reason. Never fails.
bool PathIsInvalid(const std::string& path);

// True when the name holds a character the walk will not take: a control character (below
// 32, or 127 to 159), "?", or a byte that is not part of valid UTF-8 (counted as "?").
bool HasInvalidChars(const std::string& name);

}  // namespace duplora::AddFolder
