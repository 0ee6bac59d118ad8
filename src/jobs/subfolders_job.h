#pragma once

#include <string>
#include <vector>

#include "fs/folder_walk.h"

namespace duplora {
class Ui;
}

namespace duplora::Jobs {

// "Add All Subfolders In Folder": the chosen folder's own entry first, then every folder
// below it in the walk's order. The window runs the parts as its numbered steps; the
// command line runs them in a row.
class SubfoldersJob {
 public:
  // `chosen` as the folder picker answers it.
  explicit SubfoldersJob(const std::string& chosen);

  // The entry listed for the chosen folder itself.
  std::string Entry() const;
  // Walks the folders below; throws AppError when the walk fails, keeping what it found.
  // The observer hears what the walk leaves out.
  void Walk(Ui& ui, AddFolder::FolderSystem& system = AddFolder::FolderSystem::Native(),
            AddFolder::WalkObserver& observer = AddFolder::WalkObserver::Default());
  // The folders found below the chosen one, in the walk's order.
  std::vector<std::string> TakeFoldersBelow();

 private:
  std::string chosen_;
  // The walk's collection: the chosen folder with one trailing separator comes first.
  std::vector<std::string> folders_;
};

}  // namespace duplora::Jobs
