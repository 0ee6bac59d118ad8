// The source list: "Add File(s)", removal by double-click and "Clear List". Each change
// of the list rebuilds the summary, so that "Start Copying" never copies a removed entry.
#include "core/errors.h"
#include "fs/file_probes.h"
#include "jobs/list_boxes.h"
#include "jobs/open_dialog_answer.h"
#include "window/form1.h"
#include "window/handler_steps.h"
#include "window/path_list_view.h"

namespace duplora {

// The open dialog's answer is split into paths, and each valid path is appended to the source
// list. Each stage runs as its own trap step, and each path gets a step of its own, so one failed
// append does not stop the rest.
void Form1::PushButton1_Click() {
  namespace step = Steps::PushButton1_Click;
  ErrorTrap trap = Trap("PushButton1_Click");
  FileOpenRequest request;
  trap.Step(step::kDialogRequest, [&] { request = AddFilesDialogRequest(); });
  std::string answer;
  bool too_many = false;
  trap.Step(step::kAskFiles, [&] {
    try {
      answer = ui().ShowOpen(request);
    } catch (const AppError& error) {
      // Only an overflow of the dialog's answer buffer is absorbed here; any other error is
      // rethrown into the trap step.
      if (error.number() != ErrorNumber::kBufferTooSmall)
        throw;
      too_many = true;
    }
  });
  // The flag is tested outside the step, so the message and the early return leave the summary
  // unchanged.
  if (too_many) {
    ui().MsgBox(TooManyFilesText(), MsgBoxStyle::kOkOnly);
    return;
  }
  if (answer.empty())
    return;  // cancelled: the summary stays as it is
  std::vector<std::string> paths;
  trap.Step(step::kSplitAnswer, [&] { paths = SplitOpenDialogAnswer(answer); });
  for (const std::string& path : paths) {
    trap.Step(step::kAppendFile, [&] {
      // A path with bad characters gets a message and is skipped; the paths after it are still
      // appended.
      if (AddFolder::PathIsInvalid(path)) {
        ui().MsgBox(BadCharactersText(path), MsgBoxStyle::kOkOnly);
      } else {
        list_view1_->Append(path);
      }
    });
  }
  trap.Step(step::kRebuildSummary, [&] { CorrelateListviewsWrapper(); });
}

void Form1::ListView1_DblClick() {
  // No removal while the hourglass marks long work.
  if (MousePointer() == PointerValue::kHourglass)
    return;
  const int selected = list_view1_->SelectedIndex();
  // SelectedIndex counts from 1, with 0 meaning no selection, so the test needs a selected entry
  // in a list that is not empty.
  if (list_view1_->Count() >= 1 && selected > 0) {
    list_view1_->Remove(selected);
    CorrelateListviewsWrapper();
  }
}

void Form1::PushButton6_Click() {
  namespace step = Steps::PushButton6_Click;
  ErrorTrap trap = Trap("PushButton6_Click");
  bool busy = false;
  // Clear List does nothing while the hourglass shows, so running work keeps its sources.
  trap.Step(step::kCheckBusy, [&] { busy = MousePointer() == PointerValue::kHourglass; });
  if (busy)
    return;
  trap.Step(step::kClearList, [&] { list_view1_->Clear(); });
  trap.Step(step::kRebuildSummary, [&] { CorrelateListviewsWrapper(); });
}

}  // namespace duplora
