#include "fs/folder_picker.h"

#include "fs/ui.h"

namespace duplora::AddFolder {

std::string BrowseForFolder(Ui& ui, const std::string& prompt, const std::string& start_folder) {
  std::string chosen = ui.PickFolder(prompt, start_folder);
  // The answer ends at its first NUL, as a path buffer would.
  const auto nul = chosen.find('\0');
  if (nul != std::string::npos)
    chosen.erase(nul);
  if (chosen.empty())
    return chosen;
  const auto last = chosen.find_last_not_of('/');
  if (last == std::string::npos)
    return "/";
  chosen.erase(last + 1);
  return chosen;
}

}  // namespace duplora::AddFolder
