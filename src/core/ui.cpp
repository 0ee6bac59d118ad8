/*
 * Fills in the application title where one is needed, then passes message and input boxes to the
 * implementation's protected ShowMessage and ShowInput.
 */
#include "core/ui.h"

#include "core/app_title.h"

namespace duplora {

int Ui::MsgBox(const std::string& text, int style, const std::string& title) {
  return ShowMessage(text, style, title.empty() ? ApplicationTitle() : title);
}

std::string Ui::InputBox(const std::string& prompt, const std::string& default_text) {
  return ShowInput(prompt, ApplicationTitle(), default_text);
}

}  // namespace duplora
