// The two "Help" buttons: fixed texts in a plain box titled with the application title.
#include "core/messages.h"
#include "window/form1.h"
#include "window/handler_steps.h"

namespace duplora {

void Form1::PushButton12_Click() {
  namespace step = Steps::PushButton12_Click;
  ErrorTrap trap = Trap("PushButton12_Click");
  trap.Step(step::kShowHelp, [&] { ui().MsgBox(Text::kLevelsHelp, MsgBoxStyle::kOkOnly); });
}

void Form1::PushButton13_Click() {
  namespace step = Steps::PushButton13_Click;
  ErrorTrap trap = Trap("PushButton13_Click");
  trap.Step(step::kShowContact, [&] {
    ui().MsgBox(std::string(Text::kContactPrefix) + Text::kContactPage, MsgBoxStyle::kOkOnly);
  });
}

}  // namespace duplora
