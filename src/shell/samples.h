#pragma once

#include <string>

namespace duplora {
class Settings;
}

namespace duplora::Main {

// Records the files of program folder + "/Samples" and stores the scrambled record under
// "Snapshot" (also when it is empty, so the next start tries again).
void TakeSampleSnapshot(Settings& settings, const std::string& program_folder);

}  // namespace duplora::Main
