#pragma once

#include <string>

namespace duplora {

// Message box styles and answers, numbered as the boxes' callers know them.
namespace MsgBoxStyle {
inline constexpr int kOkOnly = 0;
inline constexpr int kYesNo = 4;
inline constexpr int kExclamation = 48;
}  // namespace MsgBoxStyle

namespace MsgBoxAnswer {
inline constexpr int kOk = 1;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
}  // namespace MsgBoxAnswer

// What the file-open dialog is asked to show.
struct FileOpenRequest {
  std::string title;
  std::string filter;                 // "Description|pattern|..." pairs
  std::string file_name;              // preset name, normally empty
  long flags = 0;                     // open-dialog flags, e.g. 512 for multiple selection
  std::size_t max_file_size = 30000;  // characters the answer may hold
};

// Every modal interaction, every clipboard call and every pause for pending window events
// goes through this interface, so the engine needs no window and tests answer from a
// script. The Qt implementation is the only code that creates a dialog.
class Ui {
 public:
  virtual ~Ui() = default;

  // Shows a message box; an empty title means the application title. Answers one of
  // MsgBoxAnswer.
  int MsgBox(const std::string& text, int style = MsgBoxStyle::kOkOnly,
             const std::string& title = {});

  // Shows an input box titled with the application title; Cancel answers the empty text.
  std::string InputBox(const std::string& prompt, const std::string& default_text = {});

  // The file-open dialog. Answers the empty text on cancel, one full path, or the folder
  // followed by the chosen names, joined by NUL characters. An answer longer than
  // max_file_size raises AppError 20476.
  virtual std::string ShowOpen(const FileOpenRequest& request) = 0;

  // The folder picker with the prompt as caption and the start folder preselected.
  // Answers the chosen folder as the platform gives it, or the empty text on cancel.
  virtual std::string PickFolder(const std::string& prompt, const std::string& start_folder) = 0;

  // Opens a folder or a web address in the desktop's handler for it.
  virtual void ShellOpen(const std::string& target) = 0;

  // Clipboard calls answer false when the clipboard could not be used.
  virtual bool ClipboardClear() = 0;
  virtual bool ClipboardSetText(const std::string& text) = 0;

  // Lets pending window events run.
  virtual void DoEvents() = 0;

  // Told as a handler's trapped step begins; a failure thrown here is that step's failure.
  // Does nothing: a scripted Ui fails a chosen step this way, where nothing else can.
  virtual void StepBegins(const std::string& /*object*/, const std::string& /*procedure*/,
                          int /*step*/) {}

 protected:
  virtual int ShowMessage(const std::string& text, int style, const std::string& title) = 0;
  virtual std::string ShowInput(const std::string& prompt, const std::string& title,
                                const std::string& default_text) = 0;
};

}  // namespace duplora
