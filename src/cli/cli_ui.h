#pragma once

#include <string>

#include "core/ui.h"

namespace duplora::Cli {

// The engine's boxes on a terminal: every message becomes one line on stderr,
// "duplora-cli: " + what it is about + ": " + the text with its line breaks as blanks.
// There is nobody to ask, so dialogs answer as cancelled. The folder walks tell a
// WalkReport instead, so their warning boxes never come here.
class CliUi : public Ui {
 public:
  // What the next messages are about (a list file, a folder); empty for nothing.
  void SetSubject(std::string subject) { subject_ = std::move(subject); }
  int messages() const { return messages_; }

  std::string ShowOpen(const FileOpenRequest&) override { return {}; }
  std::string PickFolder(const std::string&, const std::string&) override { return {}; }
  void ShellOpen(const std::string&) override {}
  bool ClipboardClear() override { return false; }
  bool ClipboardSetText(const std::string&) override { return false; }
  void DoEvents() override {}

 protected:
  int ShowMessage(const std::string& text, int style, const std::string& title) override;
  std::string ShowInput(const std::string&, const std::string&, const std::string&) override {
    return {};
  }

 private:
  std::string subject_;
  int messages_ = 0;
};

// Writes "duplora-cli: " + subject + ": " + text (or without the subject when it is empty)
// and a line end to stderr, line breaks inside the text as blanks.
void Complain(const std::string& subject, const std::string& text);

}  // namespace duplora::Cli
