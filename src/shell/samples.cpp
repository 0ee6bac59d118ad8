#include "shell/samples.h"

#include "fs/settings.h"

namespace duplora::Main {

void TakeSampleSnapshot(Settings& /*settings*/, const std::string& /*program_folder*/) {}

}  // namespace duplora::Main
