// "Remove Filenames Containing X", "Remove Filenames Not Contain.X" and "Load List Of
// Files From Text File".
#include "core/messages.h"
#include "fs/file_probes.h"
#include "fs/list_loader.h"
#include "jobs/list_boxes.h"
#include "jobs/open_dialog_answer.h"
#include "window/entry_match.h"
#include "window/form1.h"
#include "window/handler_steps.h"
#include "window/path_list_view.h"

namespace duplora {

// Removes the source entries that contain the asked text; PushButton11 removes those that do not.
void Form1::PushButton17_Click() {
  RunSourceFilter("PushButton17_Click", Text::kRemoveContainingPrompt, true);
}

void Form1::PushButton11_Click() {
  RunSourceFilter("PushButton11_Click", Text::kRemoveNotContainingPrompt, false);
}

// An empty answer (cancel or nothing typed) returns before the hourglass, leaving the list and the
// summary unchanged. The pointer goes back to kArrow here, not kDefault.
void Form1::RunSourceFilter(const char* procedure, const char* prompt, bool containing) {
  namespace step = Steps::RunSourceFilter;
  ErrorTrap trap = Trap(procedure);
  std::string text;
  trap.Step(step::kAskText, [&] { text = ui().InputBox(prompt, ""); });
  if (text.empty())
    return;
  trap.Step(step::kHourglass, [&] { SetMousePointer(PointerValue::kHourglass); });
  trap.Step(step::kRemoveEntries, [&] {
    if (containing) {
      RemoveEntriesContaining(*list_view1_, text);
    } else {
      RemoveEntriesNotContaining(*list_view1_, text);
    }
  });
  trap.Step(step::kPointerBack, [&] { SetMousePointer(PointerValue::kArrow); });
  // Once, after the last removal: the filter yields between entries.
  trap.Step(step::kRebuildSummary, [&] { CorrelateListviewsWrapper(); });
}

void Form1::RemoveEntriesContaining(PathListView& list, const std::string& text) {
  RemoveEntriesMatching(list, text, true);
}

void Form1::RemoveEntriesNotContaining(PathListView& list, const std::string& text) {
  RemoveEntriesMatching(list, text, false);
}

// Matching indexes are collected first and removed together. Each pass yields to events, so the
// length is checked again before each read. Example: with 5 entries, if a handler removes two
// during the third pass, at i = 4 the count is 3 and the loop stops, so only indexes 1 to 3 can be
// removed.
void Form1::RemoveEntriesMatching(PathListView& list, const std::string& text, bool containing) {
  const EntryMatch match(text);
  std::vector<int> indexes;
  const int count = list.Count();
  for (int i = 1; i <= count; ++i) {
    ui().DoEvents();
    // Another handler that ran meanwhile may have shortened the list.
    if (i > list.Count())
      break;
    if (match.FoundIn(list.Item(i)) == containing)
      indexes.push_back(i);
  }
  // All at once: the same result as removing them one by one from the last.
  list.RemoveMany(indexes);
}

// Appends the lines of each picked text file to the source list. A path with invalid characters is
// refused with a box, and the other files still load.
void Form1::PushButton8_Click() {
  namespace step = Steps::PushButton8_Click;
  ErrorTrap trap = Trap("PushButton8_Click");
  std::string answer;
  trap.Step(step::kAskFiles, [&] { answer = ui().ShowOpen(AddFilesDialogRequest()); });
  std::vector<std::string> paths;
  trap.Step(step::kSplitAnswer, [&] { paths = SplitOpenDialogAnswer(answer); });
  for (const std::string& path : paths) {
    bool invalid = false;
    trap.Step(step::kTestFile, [&] {
      invalid = AddFolder::PathIsInvalid(path);
      if (invalid)
        ui().MsgBox(BadCharactersText(path), MsgBoxStyle::kOkOnly);
    });
    if (invalid)
      continue;
    trap.Step(step::kLoadFile, [&] {
      std::vector<std::string> lines;
      RFTSFSO::LoadListFromTextFile(ui(), lines, path, true);
      list_view1_->AppendMany(std::move(lines));
    });
  }
  trap.Step(step::kRebuildSummary, [&] { CorrelateListviewsWrapper(); });
}

}  // namespace duplora
