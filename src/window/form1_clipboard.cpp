// "Copy Summary To Clipboard": the summary text, exactly as Text4 holds it.
#include "core/clipboard.h"
#include "window/form1.h"
#include "window/form1_summary_text.h"
#include "window/handler_steps.h"

namespace duplora {

void Form1::PushButton15_Click() {
  namespace step = Steps::PushButton15_Click;
  ErrorTrap trap = Trap("PushButton15_Click");
  trap.Step(step::kClearClipboard, [&] { Main::ClipboardClear(ui()); });
  trap.Step(step::kPutSummaryText, [&] { Main::ClipboardSetText(ui(), text4_->Text(), 0); });
}

}  // namespace duplora
