// "Add All Files In Folder": every file of a folder tree with the extension asked for.
#include "core/messages.h"
#include "fs/folder_tree_files.h"
#include "jobs/folder_entries.h"
#include "jobs/folder_picker.h"
#include "window/form1.h"
#include "window/path_list_view.h"

namespace duplora {

void Form1::PushButton4_Click() {
  ErrorTrap trap = Trap("PushButton4_Click");
  std::string extension;
  trap.Step(100, [&] {
    extension = ui().InputBox(Text::kExtensionPrompt,
                              settings().Get(SettingKey::kExtension, SettingDefault::kExtension));
  });
  if (extension.empty()) {
    trap.Step(102, [&] { CorrelateListviewsWrapper(); });
    return;
  }
  trap.Step(104, [&] { settings().Save(SettingKey::kExtension, extension); });
  std::string folder;
  trap.Step(106, [&] {
    const std::string start = settings().Get(SettingKey::kLastFolder, SettingDefault::kLastFolder);
    folder = AddFolder::BrowseForFolder(ui(), Text::kPleaseSelectFolder, start);
  });
  if (folder.empty()) {
    trap.Step(108, [&] { CorrelateListviewsWrapper(); });
    return;
  }
  trap.Step(110, [&] { settings().Save(SettingKey::kLastFolder, folder); });
  trap.Step(112, [&] { SetMousePointer(PointerValue::kHourglass); });
  trap.Step(114, [&] { AddFolderTreeFiles(folder, Jobs::ExtensionPattern(extension)); });
  trap.Step(116, [&] { SetMousePointer(PointerValue::kDefault); });
  trap.Step(118, [&] { CorrelateListviewsWrapper(); });
}

void Form1::AddFolderTreeFiles(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> found;
  try {
    AddFolder::AddFolderTreeFiles(ui(), folder, pattern, found);
  } catch (...) {
    // What was found before the failure is listed, as it would have been file by file.
    list_view1_->AppendMany(std::move(found));
    throw;
  }
  // The walk's pauses are over: appending in one batch looks the same as file by file.
  list_view1_->AppendMany(std::move(found));
}

}  // namespace duplora
