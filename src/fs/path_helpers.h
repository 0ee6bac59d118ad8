#pragma once

#include <string>
#include <vector>

#include "fs/path_style.h"

namespace duplora {
class Ui;
}

// Small stateless helpers that take paths apart, tidy them, test them, and create or
// delete what they name. The copy plan depends on their exact behaviour at the edges.
namespace duplora::Main {

// True when the path's modification time can be read (it exists, through links).
bool FileExists(const std::string& path);

// The text after the last separator; the whole text without one; empty after a trailing one.
std::string GetFileName(const std::string& path, PathStyle style = kNativePathStyle);

// True only for an existing folder (links followed); false for anything unreadable.
bool IsDirectory(const std::string& path);

// Everything before the last dot, unless that dot is the first character or missing.
std::string RemoveExtension(const std::string& name);

// Everything after the last dot; the whole name when the dot is missing or first.
std::string GetExtension(const std::string& name);

// Folds doubled separators in one left-to-right pass. In Windows style a leading run of
// backslashes becomes exactly two (a network path); in POSIX style leading pairs fold
// like any other.
std::string RemoveDoubleBackslashes(const std::string& path, PathStyle style = kNativePathStyle);

// The running paths CreateFolderPath visits, in order, for a tidied folder path: the
// first component (a drive, or the empty root) or a network server is the start, blank
// components are skipped.
std::vector<std::string> FolderPathLevels(const std::string& folder,
                                          PathStyle style = kNativePathStyle);

// Makes every missing level of a folder path, from the left. A file that sits where a
// folder is wanted is left alone. Throws AppError when a folder cannot be made.
void CreateFolderPath(const std::string& folder);

// Lets pending events run, deletes the file, and on failure gives the owner write
// permission and deletes again. Never reports a failure.
void KillFile(Ui& ui, const std::string& path);

}  // namespace duplora::Main
