#pragma once

#include <string>
#include <vector>

#include "core/ui.h"

namespace duplora::testing {

// A Ui with nobody at it, for work that must run through without a person: every message
// box answers OK (No when it asks yes or no), inputs and dialogs answer nothing, the
// clipboard takes everything, and window events are not run. The boxes' texts are kept,
// so a caller can tell that the work went quietly.
class QuietUi : public Ui {
 public:
  std::vector<std::string> boxes;

  std::string ShowOpen(const FileOpenRequest& request) override;
  std::string PickFolder(const std::string& prompt, const std::string& start_folder) override;
  void ShellOpen(const std::string& target) override;
  bool ClipboardClear() override;
  bool ClipboardSetText(const std::string& text) override;
  void DoEvents() override;

 protected:
  int ShowMessage(const std::string& text, int style, const std::string& title) override;
  std::string ShowInput(const std::string& prompt, const std::string& title,
                        const std::string& default_text) override;
};

}  // namespace duplora::testing
