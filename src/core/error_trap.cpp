/*
 * Builds the text of the error box for a failed step and shows it.
 */
#include "core/error_trap.h"

#include "core/messages.h"

namespace duplora {

std::string ErrorTrapText(const std::string& description, const std::string& prefix,
                          const std::string& object, const std::string& procedure, int step) {
  std::string text = description;
  text += "\r\n";
  text += prefix + object + "." + procedure + " ";
  text += Text::kAtLine + std::to_string(step);
  text += "\r\r";
  text += Text::kPleaseEmail;
  text += Text::kSupportEmail;
  return text;
}

void ErrorTrap::Report(const std::string& description, int step) {
  ui_.MsgBox(ErrorTrapText(description, Text::kTrapPrefix, object_, procedure_, step),
             MsgBoxStyle::kExclamation, Text::kApplicationErrorTitle);
}

}  // namespace duplora
