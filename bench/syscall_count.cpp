#include "syscall_count.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "copy_bench_support.h"

namespace duplora::copybench {

std::string StraceProblem() {
  if (Shell("command -v strace >/dev/null 2>&1") != 0)
    return "strace is not installed (scripts/setup installs it)";
  return {};
}

unsigned long long CountSystemCalls(const std::vector<std::string>& argv,
                                    const std::string& summary_file) {
  std::vector<std::string> traced = {"strace", "-f", "-c", "-o", summary_file};
  traced.insert(traced.end(), argv.begin(), argv.end());
  if (const int status = Run(traced); status != 0)
    throw std::runtime_error("strace over " + argv[0] + " exited with " + std::to_string(status));
  // The calls column is right-aligned under its heading; some versions leave the
  // columns before it blank on the total line, so the line is cut where the heading ends.
  std::ifstream in(summary_file);
  std::string line;
  std::size_t calls_end = std::string::npos;
  while (std::getline(in, line)) {
    if (calls_end == std::string::npos) {
      const auto at = line.find("calls");
      if (at != std::string::npos)
        calls_end = at + 5;
      continue;
    }
    std::istringstream words(line);
    std::string word, last;
    while (words >> word)
      last = word;
    if (last != "total")
      continue;
    std::istringstream before(line.substr(0, calls_end));
    std::string calls;
    while (before >> word)
      calls = word;
    return std::stoull(calls);
  }
  throw std::runtime_error(summary_file + ": no total line in strace's summary");
}

}  // namespace duplora::copybench
