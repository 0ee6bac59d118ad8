/*
 * Answers Ui calls from queues the test fills beforehand, taking one answer from the front per
 * call, and appends each call to calls first so a test sees it even when the call then fails.
 * Message boxes, inputs, open dialogs and folder pickers each have their own queue; clipboard
 * calls share a failure count, and DoEvents runs an optional hook. A trapped step, when set,
 * throws once as its named procedure and step begin. CallsOf and MessageTexts filter the recorded
 * calls after the run.
 */
#include "support/scripted_ui.h"

#include <cerrno>

namespace duplora::testing {

int ScriptedUi::ShowMessage(const std::string& text, int style, const std::string& title) {
  // The call is recorded before any answer is taken, so a box answered from the queue and one
  // answered by default look alike in calls.
  calls.push_back({"MsgBox", title, text, style, {}});
  if (!msg_answers.empty()) {
    const int answer = msg_answers.front();
    msg_answers.pop_front();
    return answer;
  }
  return (style & 7) == MsgBoxStyle::kYesNo ? MsgBoxAnswer::kNo : MsgBoxAnswer::kOk;
}

std::string ScriptedUi::ShowInput(const std::string& prompt, const std::string& title,
                                  const std::string& default_text) {
  calls.push_back({"InputBox", title, prompt, 0, default_text});
  if (input_answers.empty())
    return {};
  std::string answer = input_answers.front();
  input_answers.pop_front();
  return answer;
}

std::string ScriptedUi::ShowOpen(const FileOpenRequest& request) {
  // The dialog flags go into the style slot and the filter into extra, so one UiCall shape covers
  // this call too.
  calls.push_back({"ShowOpen", request.title, request.file_name, static_cast<int>(request.flags),
                   request.filter});
  if (open_answers.empty())
    return {};
  std::optional<std::string> answer = open_answers.front();
  open_answers.pop_front();
  // The nullopt is popped before the throw, so the following ShowOpen takes the next queued answer
  // rather than failing again.
  if (!answer) {
    throw AppError(ErrorNumber::kBufferTooSmall,
                   "The buffer at which the member lpstrFile points is too small.");
  }
  return *answer;
}

std::string ScriptedUi::PickFolder(const std::string& prompt, const std::string& start_folder) {
  calls.push_back({"PickFolder", {}, prompt, 0, start_folder});
  if (folder_answers.empty())
    return {};
  std::string answer = folder_answers.front();
  folder_answers.pop_front();
  return answer;
}

void ScriptedUi::ShellOpen(const std::string& target) {
  calls.push_back({"ShellOpen", {}, target, 0, {}});
}

// Clear and set-text both draw from one count; with clipboard_failures at 2, the next two
// clipboard calls of either kind fail and the third succeeds.
bool ScriptedUi::TakeClipboardTurn() {
  if (clipboard_failures > 0) {
    --clipboard_failures;
    return false;
  }
  return true;
}

bool ScriptedUi::ClipboardClear() {
  calls.push_back({"ClipboardClear", {}, {}, 0, {}});
  if (!TakeClipboardTurn())
    return false;
  clipboard.clear();
  return true;
}

bool ScriptedUi::ClipboardSetText(const std::string& text) {
  calls.push_back({"ClipboardSetText", {}, text, 0, {}});
  if (!TakeClipboardTurn())
    return false;
  clipboard = text;
  return true;
}

void ScriptedUi::DoEvents() {
  ++do_events_count;
  // The hook may be empty; the count still rises, so a test can tell how often events were let
  // through.
  if (on_do_events)
    on_do_events();
}

void ScriptedUi::StepBegins(const std::string& object, const std::string& procedure, int step) {
  // The fault is cleared before it throws, so a retry of the same step runs; "Sheet.Load" with
  // step 3 matches only object "Sheet", procedure "Load", step 3.
  if (step_fault && step_fault->procedure == object + "." + procedure && step_fault->step == step) {
    step_fault.reset();
    throw SystemError(EIO);
  }
}

std::vector<UiCall> ScriptedUi::CallsOf(const std::string& kind) const {
  std::vector<UiCall> out;
  for (const auto& call : calls) {
    if (call.kind == kind)
      out.push_back(call);
  }
  return out;
}

std::vector<std::string> ScriptedUi::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& call : calls) {
    if (call.kind == "MsgBox")
      out.push_back(call.text);
  }
  return out;
}

}  // namespace duplora::testing
