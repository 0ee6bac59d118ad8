/*
 * Turns engine messages into single stderr lines. Complain formats and writes one line.
 * CliUi::ShowMessage sends each box through Complain under the current subject and counts them, so
 * a caller can tell whether a step complained.
 */
#include "cli/cli_ui.h"

#include <cstdio>

#include "cli/cli_options.h"

namespace duplora::Cli {

namespace {

// CR LF, CR and LF each become one blank; runs of them one blank.
std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  bool in_break = false;
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      if (!in_break)
        line += ' ';
      in_break = true;
    } else {
      line += c;
      in_break = false;
    }
  }
  // A trailing break leaves a blank, which is dropped: "bad\r\n" becomes "bad".
  while (!line.empty() && line.back() == ' ')
    line.pop_back();
  return line;
}

}  // namespace

void Complain(const std::string& subject, const std::string& text) {
  std::string line = std::string(kProgramName) + ": ";
  if (!subject.empty())
    line += subject + ": ";
  line += OneLine(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// Style and title are ignored; every box answers OK.
int CliUi::ShowMessage(const std::string& text, int, const std::string&) {
  ++messages_;
  Complain(subject_, text);
  return MsgBoxAnswer::kOk;
}

}  // namespace duplora::Cli
