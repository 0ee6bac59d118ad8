// Handlers whose work arrives with the help and sample features. Each feature moves its
// handler out of here into its own file.
#include "shell/form1.h"

namespace duplora {

void Form1::PushButton12_Click() {}
void Form1::PushButton13_Click() {}
void Form1::PushButton14_Click() {}

}  // namespace duplora
