#pragma once

#include <string>

// Files and folders dropped on the source list from a file manager.
namespace duplora::Jobs {

// A dropped folder is listed with every file of its tree that matches this wildcard.
inline constexpr const char* kDroppedFolderPattern = "*.*";

// True when a dropped path is a folder to list file by file; anything else is listed as it
// is, also where it cannot be examined.
bool IsDroppedFolder(const std::string& path);

}  // namespace duplora::Jobs
