// The destination list: both "Add Folder(s)" buttons, "Add All Subfolders In Folder",
// "Load", removal by double-click and by the Delete key, and "Clear List".
#include <optional>

#include "core/messages.h"
#include "fs/file_probes.h"
#include "fs/folder_walk.h"
#include "fs/list_loader.h"
#include "jobs/folder_entries.h"
#include "jobs/folder_picker.h"
#include "jobs/list_boxes.h"
#include "jobs/open_dialog_answer.h"
#include "jobs/subfolders_job.h"
#include "window/form1.h"
#include "window/path_list_view.h"

namespace duplora {

void Form1::PushButton3_Click() {
  AddChosenFolder(*list_view2_, "PushButton3_Click");
}

void Form1::PushButton9_Click() {
  AddChosenFolder(*list_view1_, "PushButton9_Click");
}

void Form1::AddChosenFolder(PathListView& list, const char* procedure) {
  ErrorTrap trap = Trap(procedure);
  std::string chosen;
  trap.Step(100, [&] {
    const std::string start =
        settings().Get(SettingKey::kLastFolderDot, SettingDefault::kLastFolderDot);
    chosen = AddFolder::BrowseForFolder(ui(), Text::kPleaseSelectFolder, start);
  });
  if (!chosen.empty()) {
    trap.Step(104, [&] { SetMousePointer(PointerValue::kHourglass); });
    bool ends_with_separator = false;
    trap.Step(106, [&] { ends_with_separator = Jobs::EndsWithSeparator(chosen); });
    trap.Step(ends_with_separator ? 108 : 110, [&] { list.Append(Jobs::FolderEntry(chosen)); });
    trap.Step(112, [&] { SetMousePointer(PointerValue::kDefault); });
  }
  trap.Step(114, [&] { CorrelateListviewsWrapper(); });
}

void Form1::PushButton5_Click() {
  ErrorTrap trap = Trap("PushButton5_Click");
  std::string chosen;
  trap.Step(100, [&] {
    const std::string start =
        settings().Get(SettingKey::kLastFolderDot, SettingDefault::kLastFolderDot);
    chosen = AddFolder::BrowseForFolder(ui(), Text::kPleaseSelectFolder, start);
  });
  if (!chosen.empty()) {
    trap.Step(104, [&] { SetMousePointer(PointerValue::kHourglass); });
    std::optional<Jobs::SubfoldersJob> job;
    bool ends_with_separator = false;
    trap.Step(106, [&] { ends_with_separator = Jobs::EndsWithSeparator(chosen); });
    trap.Step(ends_with_separator ? 108 : 112, [&] { job.emplace(chosen); });
    trap.Step(ends_with_separator ? 110 : 114, [&] { list_view2_->Append(job.value().Entry()); });
    trap.Step(116, [&] { job.value().Walk(ui()); });
    std::vector<std::string> below;
    trap.Step(118, [&] { below = job.value().TakeFoldersBelow(); });
    trap.Step(120, [&] { list_view2_->AppendMany(std::move(below)); });
    trap.Step(126, [&] { SetMousePointer(PointerValue::kDefault); });
  }
  trap.Step(128, [&] { CorrelateListviewsWrapper(); });
}

void Form1::PushButton10_Click() {
  ErrorTrap trap = Trap("PushButton10_Click");
  trap.Step(100, [&] { ui().MsgBox(Text::kLoadDestinationsInfo, MsgBoxStyle::kOkOnly); });
  FileOpenRequest request;
  trap.Step(102, [&] { request = AddFilesDialogRequest(); });
  std::string answer;
  trap.Step(110, [&] { answer = ui().ShowOpen(request); });
  std::vector<std::string> paths;
  bool one_piece = false;
  trap.Step(112, [&] {
    paths = SplitOpenDialogAnswer(answer);
    one_piece = answer.find('\0') == std::string::npos;
  });
  // The steps of a single file and those of a file among several.
  const int test_step = one_piece ? 118 : 136;
  for (const std::string& path : paths) {
    bool invalid = false;
    trap.Step(test_step, [&] { invalid = AddFolder::PathIsInvalid(path); });
    if (invalid) {
      trap.Step(test_step + 4, [&] { ui().MsgBox(BadCharactersText(path), MsgBoxStyle::kOkOnly); });
    } else {
      trap.Step(test_step + 2, [&] {
        std::vector<std::string> lines;
        RFTSFSO::LoadListFromTextFile(ui(), lines, path, true);
        list_view2_->AppendMany(std::move(lines));
      });
    }
  }
  trap.Step(144, [&] { CorrelateListviewsWrapper(); });
}

void Form1::ListView2_DblClick() {
  if (MousePointer() != PointerValue::kHourglass) {
    const int selected = list_view2_->SelectedIndex();
    if (list_view2_->Count() >= 1 && selected > 0)
      list_view2_->Remove(selected);
  }
  CorrelateListviewsWrapper();
}

void Form1::ListView2_KeyDown(int qt_key) {
  if (qt_key != Qt::Key_Delete)
    return;
  if (MousePointer() == PointerValue::kHourglass)
    return;
  const int selected = list_view2_->SelectedIndex();
  if (list_view2_->Count() >= 1 && selected > 0)
    list_view2_->Remove(selected);
}

void Form1::PushButton7_Click() {
  ErrorTrap trap = Trap("PushButton7_Click");
  trap.Step(100, [&] { list_view2_->Clear(); });
  trap.Step(102, [&] { CorrelateListviewsWrapper(); });
}

}  // namespace duplora
