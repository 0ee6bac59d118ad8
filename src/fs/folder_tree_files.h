#pragma once

#include <string>
#include <vector>

#include "fs/folder_walk.h"

namespace duplora {
class Ui;
}

namespace duplora::AddFolder {

// True when a file found in a folder tree is to be listed: the path opens as an existing
// file and its attribute value is not exactly 34 (hidden + archive: a plain dot file). A
// read-only dot file (35) and a dot-named link (1058) are listed. Never fails.
bool IsTreeFileToList(const std::string& path);

// Appends to `entries` every file of `folder` and of every folder below it that matches
// the wildcard `pattern`: the folder itself first, then the folders in the walk's level
// order, each folder's names in listing order. Names beginning with "~" (temporary files)
// are left out, and so is every file IsTreeFileToList refuses. Each call walks a collection
// of its own. Entries carry no doubled separators. The walk tells the observer what it
// leaves out; a folder whose files cannot be listed ends the listing with its failure,
// unless the observer goes on after it.
void AddFolderTreeFiles(Ui& ui, const std::string& folder, const std::string& pattern,
                        std::vector<std::string>& entries,
                        FolderSystem& system = FolderSystem::Native(),
                        WalkObserver& observer = WalkObserver::Default());

}  // namespace duplora::AddFolder
