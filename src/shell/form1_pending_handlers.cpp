// Handlers whose work arrives with the list, copy-plan, copy-run and help features. Each
// feature moves its handler out of here into its own file.
#include "shell/form1.h"

namespace duplora {

void Form1::PushButton1_Click() {}
void Form1::PushButton3_Click() {}
void Form1::PushButton4_Click() {}
void Form1::PushButton5_Click() {}
void Form1::PushButton6_Click() {}
void Form1::PushButton7_Click() {}
void Form1::PushButton8_Click() {}
void Form1::PushButton9_Click() {}
void Form1::PushButton10_Click() {}
void Form1::PushButton11_Click() {}
void Form1::PushButton17_Click() {}

}  // namespace duplora
