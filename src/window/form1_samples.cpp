// "Load Sample/Example Files": the sample files become the sources and the desktop the only
// destination.
#include "window/form1.h"
#include "window/path_list_view.h"
#include "window/samples.h"

namespace duplora {

void Form1::PushButton14_Click() {
  ErrorTrap trap = Trap("PushButton14_Click");
  trap.Step(100, [&] { Main::LoadSampleFiles(*list_view1_, settings(), ui(), program_folder()); });
  trap.Step(110, [&] { list_view2_->Clear(); });
  trap.Step(112, [&] {
    list_view2_->Append(env_.desktop_folder ? env_.desktop_folder() : Main::GetDesktopFolder());
  });
  trap.Step(114, [&] { CorrelateListviewsWrapper(); });
}

}  // namespace duplora
