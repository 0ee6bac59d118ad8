/*
 * Answers every dialog, box and clipboard call at once without a person and records only the texts
 * of the message boxes in order, so a test can check that nothing asked a question.
 */
#include "support/quiet_ui.h"

namespace duplora::testing {

std::string QuietUi::ShowOpen(const FileOpenRequest&) {
  return {};
}

std::string QuietUi::PickFolder(const std::string&, const std::string&) {
  return {};
}

void QuietUi::ShellOpen(const std::string&) {}

bool QuietUi::ClipboardClear() {
  return true;
}

bool QuietUi::ClipboardSetText(const std::string&) {
  return true;
}

void QuietUi::DoEvents() {}

int QuietUi::ShowMessage(const std::string& text, int style, const std::string&) {
  boxes.push_back(text);
  // Only the low three bits of style are compared, so other flags set alongside the yes/no buttons
  // still get No; any other button set gets OK.
  return (style & 7) == MsgBoxStyle::kYesNo ? MsgBoxAnswer::kNo : MsgBoxAnswer::kOk;
}

std::string QuietUi::ShowInput(const std::string&, const std::string&, const std::string&) {
  return {};
}

}  // namespace duplora::testing
