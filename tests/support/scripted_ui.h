#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/ui.h"

namespace duplora::testing {

// One call the code under test made through the Ui seam.
struct UiCall {
  std::string kind;   // "MsgBox", "InputBox", "ShowOpen", "PickFolder", "ShellOpen",
                      // "ClipboardClear", "ClipboardSetText"
  std::string title;  // box or dialog title
  std::string text;   // box text, prompt, folder, target or clipboard text
  int style = 0;      // message box style
  std::string extra;  // input default, start folder, dialog filter
};

// A Ui that answers from queues and records every call, so a test can check the exact
// sequence of boxes a handler showed. Empty queues answer OK, No, the empty text or a
// cancelled dialog.
class ScriptedUi : public Ui {
 public:
  std::deque<int> msg_answers;
  std::deque<std::string> input_answers;
  std::deque<std::optional<std::string>> open_answers;  // nullopt raises error 20476
  std::deque<std::string> folder_answers;
  int clipboard_failures = 0;  // the next this many clipboard calls fail
  std::function<void()> on_do_events;
  // The trapped step ("Object.Procedure", number) that fails the next time it begins, with
  // an input/output error; cleared when it has failed.
  struct StepFault {
    std::string procedure;
    int step = 0;
  };
  std::optional<StepFault> step_fault;

  std::vector<UiCall> calls;
  std::string clipboard;
  int do_events_count = 0;

  std::string ShowOpen(const FileOpenRequest& request) override;
  std::string PickFolder(const std::string& prompt, const std::string& start_folder) override;
  void ShellOpen(const std::string& target) override;
  bool ClipboardClear() override;
  bool ClipboardSetText(const std::string& text) override;
  void DoEvents() override;
  void StepBegins(const std::string& object, const std::string& procedure, int step) override;

  // The calls of one kind, in order.
  std::vector<UiCall> CallsOf(const std::string& kind) const;
  // The texts of the message boxes shown, in order.
  std::vector<std::string> MessageTexts() const;

 protected:
  int ShowMessage(const std::string& text, int style, const std::string& title) override;
  std::string ShowInput(const std::string& prompt, const std::string& title,
                        const std::string& default_text) override;

 private:
  bool TakeClipboardTurn();
};

}  // namespace duplora::testing
