// Until the window's plan rebuild is part of the benchmark, only the engine is timed.
#include "plan_window.h"

namespace duplora::copybench {

WindowKeystrokes TimeWindowKeystrokes(int&, char**, const std::vector<std::string>&,
                                      const std::vector<std::string>&, int) {
  return {};
}

}  // namespace duplora::copybench
