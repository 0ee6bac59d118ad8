// "Add All Files In Folder": every file of a folder tree with the extension asked for.
#include "core/messages.h"
#include "fs/folder_tree_files.h"
#include "jobs/folder_entries.h"
#include "jobs/folder_picker.h"
#include "window/form1.h"
#include "window/handler_steps.h"
#include "window/path_list_view.h"

namespace duplora {

void Form1::PushButton4_Click() {
  namespace step = Steps::PushButton4_Click;
  ErrorTrap trap = Trap("PushButton4_Click");
  std::string extension;
  trap.Step(step::kAskExtension, [&] {
    extension = ui().InputBox(Text::kExtensionPrompt,
                              settings().Get(SettingKey::kExtension, SettingDefault::kExtension));
  });
  if (extension.empty()) {
    trap.Step(step::kRebuildSummaryWithoutExtension, [&] { CorrelateListviewsWrapper(); });
    return;
  }
  trap.Step(step::kSaveExtension, [&] { settings().Save(SettingKey::kExtension, extension); });
  std::string folder;
  trap.Step(step::kPickFolder, [&] {
    const std::string start = settings().Get(SettingKey::kLastFolder, SettingDefault::kLastFolder);
    folder = AddFolder::BrowseForFolder(ui(), Text::kPleaseSelectFolder, start);
  });
  if (folder.empty()) {
    trap.Step(step::kRebuildSummaryWithoutFolder, [&] { CorrelateListviewsWrapper(); });
    return;
  }
  trap.Step(step::kSaveFolder, [&] { settings().Save(SettingKey::kLastFolder, folder); });
  trap.Step(step::kHourglass, [&] { SetMousePointer(PointerValue::kHourglass); });
  trap.Step(step::kAddTreeFiles,
            [&] { AddFolderTreeFiles(folder, Jobs::ExtensionPattern(extension)); });
  trap.Step(step::kPointerBack, [&] { SetMousePointer(PointerValue::kDefault); });
  trap.Step(step::kRebuildSummary, [&] { CorrelateListviewsWrapper(); });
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
