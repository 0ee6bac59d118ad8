// "Load Sample/Example Files": the sample files become the sources and the desktop the only
// destination.
#include "window/form1.h"
#include "window/handler_steps.h"
#include "window/path_list_view.h"
#include "window/samples.h"

namespace duplora {

void Form1::PushButton14_Click() {
  namespace step = Steps::PushButton14_Click;
  ErrorTrap trap = Trap("PushButton14_Click");
  trap.Step(step::kLoadSamples,
            [&] { Main::LoadSampleFiles(*list_view1_, settings(), ui(), program_folder()); });
  trap.Step(step::kClearDestinations, [&] { list_view2_->Clear(); });
  trap.Step(step::kAppendDesktop, [&] {
    list_view2_->Append(env_.desktop_folder ? env_.desktop_folder() : Main::GetDesktopFolder());
  });
  trap.Step(step::kRebuildSummary, [&] { CorrelateListviewsWrapper(); });
}

}  // namespace duplora
