// Until the window's copy run is part of the benchmark, only the engine and cp take turns.
#include "copy_run_tools.h"

namespace duplora::copybench {

void InitWindowTool(int&, char**, bool) {}
Tool WindowTool() {
  return {"window", "window",
          [](const Job&, const std::vector<std::string>&) { return Measure{}; }};
}

}  // namespace duplora::copybench
