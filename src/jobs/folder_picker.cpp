/*
 * Shows the Ui's folder picker and returns its answer passed through Jobs::ChosenFolder.
 */
#include "jobs/folder_picker.h"

#include "core/ui.h"
#include "jobs/folder_entries.h"

namespace duplora::AddFolder {

std::string BrowseForFolder(Ui& ui, const std::string& prompt, const std::string& start_folder) {
  return Jobs::ChosenFolder(ui.PickFolder(prompt, start_folder));
}

}  // namespace duplora::AddFolder
