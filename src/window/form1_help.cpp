// The two "Help" buttons: fixed texts in a plain box titled with the application title.
#include "core/messages.h"
#include "window/form1.h"

namespace duplora {

void Form1::PushButton12_Click() {
  ErrorTrap trap = Trap("PushButton12_Click");
  trap.Step(100, [&] { ui().MsgBox(Text::kLevelsHelp, MsgBoxStyle::kOkOnly); });
}

void Form1::PushButton13_Click() {
  ErrorTrap trap = Trap("PushButton13_Click");
  trap.Step(100, [&] {
    ui().MsgBox(std::string(Text::kContactPrefix) + Text::kContactPage, MsgBoxStyle::kOkOnly);
  });
}

}  // namespace duplora
