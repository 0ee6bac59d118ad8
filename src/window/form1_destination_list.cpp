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
#include "window/handler_steps.h"
#include "window/path_list_view.h"

namespace duplora {

// Adds one chosen folder to the destination list; the trap reports any failure under this
// handler's name.
void Form1::PushButton3_Click() {
  AddChosenFolder(*list_view2_, "PushButton3_Click");
}

// Same picker and entry as the destination button, but the entry goes to the source list.
void Form1::PushButton9_Click() {
  AddChosenFolder(*list_view1_, "PushButton9_Click");
}

// The dialog starts at the last-folder-dot setting, and the chosen folder is not saved back. On
// cancel (an empty answer) nothing is appended, but the summary is still rebuilt.
void Form1::AddChosenFolder(PathListView& list, const char* procedure) {
  namespace step = Steps::AddChosenFolder;
  ErrorTrap trap = Trap(procedure);
  std::string chosen;
  trap.Step(step::kPickFolder, [&] {
    const std::string start =
        settings().Get(SettingKey::kLastFolderDot, SettingDefault::kLastFolderDot);
    chosen = AddFolder::BrowseForFolder(ui(), Text::kPleaseSelectFolder, start);
  });
  if (!chosen.empty()) {
    trap.Step(step::kHourglass, [&] { SetMousePointer(PointerValue::kHourglass); });
    bool ends_with_separator = false;
    trap.Step(step::kCheckSeparator,
              [&] { ends_with_separator = Jobs::EndsWithSeparator(chosen); });
    // Only the step number reported on failure depends on the trailing separator; the appended
    // entry is Jobs::FolderEntry(chosen) either way.
    trap.Step(
        ends_with_separator ? step::kAppendEntryWithSeparator : step::kAppendEntryAddingSeparator,
        [&] { list.Append(Jobs::FolderEntry(chosen)); });
    trap.Step(step::kPointerBack, [&] { SetMousePointer(PointerValue::kDefault); });
  }
  trap.Step(step::kRebuildSummary, [&] { CorrelateListviewsWrapper(); });
}

// Adds the chosen folder and then every folder below it to the destination list. The job's own
// entry is appended before the walk, so it is listed first. The folders found below it are taken
// after the walk and appended in one batch.
void Form1::PushButton5_Click() {
  namespace step = Steps::PushButton5_Click;
  ErrorTrap trap = Trap("PushButton5_Click");
  std::string chosen;
  trap.Step(step::kPickFolder, [&] {
    const std::string start =
        settings().Get(SettingKey::kLastFolderDot, SettingDefault::kLastFolderDot);
    chosen = AddFolder::BrowseForFolder(ui(), Text::kPleaseSelectFolder, start);
  });
  if (!chosen.empty()) {
    trap.Step(step::kHourglass, [&] { SetMousePointer(PointerValue::kHourglass); });
    // Held in an optional so that it can be built inside its own trap step and then used by the
    // steps after it.
    std::optional<Jobs::SubfoldersJob> job;
    bool ends_with_separator = false;
    trap.Step(step::kCheckSeparator,
              [&] { ends_with_separator = Jobs::EndsWithSeparator(chosen); });
    trap.Step(ends_with_separator ? step::kStartJobWithSeparator : step::kStartJobAddingSeparator,
              [&] { job.emplace(chosen); });
    trap.Step(
        ends_with_separator ? step::kAppendEntryWithSeparator : step::kAppendEntryAddingSeparator,
        [&] { list_view2_->Append(job.value().Entry()); });
    trap.Step(step::kWalk, [&] { job.value().Walk(ui()); });
    std::vector<std::string> below;
    trap.Step(step::kTakeFoldersBelow, [&] { below = job.value().TakeFoldersBelow(); });
    trap.Step(step::kAppendFoldersBelow, [&] { list_view2_->AppendMany(std::move(below)); });
    trap.Step(step::kPointerBack, [&] { SetMousePointer(PointerValue::kDefault); });
  }
  trap.Step(step::kRebuildSummary, [&] { CorrelateListviewsWrapper(); });
}

// Shows an information box, then appends the lines of each text file picked in the open dialog to
// the destination list.
void Form1::PushButton10_Click() {
  namespace step = Steps::PushButton10_Click;
  ErrorTrap trap = Trap("PushButton10_Click");
  trap.Step(step::kShowInfo,
            [&] { ui().MsgBox(Text::kLoadDestinationsInfo, MsgBoxStyle::kOkOnly); });
  FileOpenRequest request;
  trap.Step(step::kDialogRequest, [&] { request = AddFilesDialogRequest(); });
  std::string answer;
  trap.Step(step::kAskFiles, [&] { answer = ui().ShowOpen(request); });
  std::vector<std::string> paths;
  bool one_piece = false;
  trap.Step(step::kSplitAnswer, [&] {
    paths = SplitOpenDialogAnswer(answer);
    // An answer without a NUL byte is one file. With a NUL, several files were picked, and each
    // file's failures are reported under the "of several" step numbers.
    one_piece = answer.find('\0') == std::string::npos;
  });
  // The steps of a single file and those of a file among several.
  const int test_step = one_piece ? step::kTestSingleFile : step::kTestFileOfSeveral;
  const int load_step = one_piece ? step::kLoadSingleFile : step::kLoadFileOfSeveral;
  const int refuse_step = one_piece ? step::kRefuseSingleFile : step::kRefuseFileOfSeveral;
  for (const std::string& path : paths) {
    bool invalid = false;
    // A path with invalid characters gets a box and is skipped; the remaining paths still load.
    trap.Step(test_step, [&] { invalid = AddFolder::PathIsInvalid(path); });
    if (invalid) {
      trap.Step(refuse_step, [&] { ui().MsgBox(BadCharactersText(path), MsgBoxStyle::kOkOnly); });
    } else {
      trap.Step(load_step, [&] {
        std::vector<std::string> lines;
        RFTSFSO::LoadListFromTextFile(ui(), lines, path, true);
        list_view2_->AppendMany(std::move(lines));
      });
    }
  }
  trap.Step(step::kRebuildSummary, [&] { CorrelateListviewsWrapper(); });
}

// Leaves the list alone while the pointer is the hourglass. Items count from 1, so a selected
// index of 0 or less removes nothing. The summary is rebuilt in every case.
void Form1::ListView2_DblClick() {
  if (MousePointer() != PointerValue::kHourglass) {
    const int selected = list_view2_->SelectedIndex();
    if (list_view2_->Count() >= 1 && selected > 0)
      list_view2_->Remove(selected);
  }
  CorrelateListviewsWrapper();
}

// Unlike the double-click, this rebuilds the summary only when an entry was actually removed.
void Form1::ListView2_KeyDown(int qt_key) {
  if (qt_key != Qt::Key_Delete)
    return;
  if (MousePointer() == PointerValue::kHourglass)
    return;
  const int selected = list_view2_->SelectedIndex();
  if (list_view2_->Count() >= 1 && selected > 0) {
    list_view2_->Remove(selected);
    CorrelateListviewsWrapper();
  }
}

// Empties the destination list and rebuilds the summary from the source list alone.
void Form1::PushButton7_Click() {
  namespace step = Steps::PushButton7_Click;
  ErrorTrap trap = Trap("PushButton7_Click");
  trap.Step(step::kClearList, [&] { list_view2_->Clear(); });
  trap.Step(step::kRebuildSummary, [&] { CorrelateListviewsWrapper(); });
}

}  // namespace duplora
