#pragma once

#include <string>

// What the list entries of chosen and named folders look like, for the window's buttons
// and the command line alike.
namespace duplora::Jobs {

// True when the path ends with the native separator.
bool EndsWithSeparator(const std::string& path);

// A folder as the folder picker answers it: the text up to its first NUL without trailing
// separators, "/" for the root; the empty text (cancelled) stays empty.
std::string ChosenFolder(std::string answer);

// The entry "Add Folder(s)" lists for a chosen folder: doubled separators folded, ending
// with one separator. A folder entry in the source list is copied whole.
std::string FolderEntry(const std::string& folder);

// The entry for a source named on its own: an existing folder as its folder entry (copied
// whole), anything else exactly as given.
std::string SourceEntry(const std::string& path);

// The wildcard "Add All Files In Folder" lists the files of an extension with.
std::string ExtensionPattern(const std::string& extension);

}  // namespace duplora::Jobs
