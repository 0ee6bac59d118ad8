#pragma once

#include <string>
#include <vector>

// System calls counted by strace, to see what a copy costs beyond its time.
namespace duplora::copybench {

// Empty when strace can be started here; else why not.
std::string StraceProblem();

// The system calls a command line makes, its children's included, from the summary of
// `strace -f -c` written to summary_file. Throws with the reason when they cannot be counted.
unsigned long long CountSystemCalls(const std::vector<std::string>& argv,
                                    const std::string& summary_file);

}  // namespace duplora::copybench
