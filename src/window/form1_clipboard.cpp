// "Copy Summary To Clipboard": the summary text, exactly as Text4 holds it.
#include "core/clipboard.h"
#include "window/form1.h"
#include "window/form1_summary_text.h"

namespace duplora {

void Form1::PushButton15_Click() {
  ErrorTrap trap = Trap("PushButton15_Click");
  trap.Step(100, [&] { Main::ClipboardClear(ui()); });
  trap.Step(102, [&] { Main::ClipboardSetText(ui(), text4_->Text(), 0); });
}

}  // namespace duplora
