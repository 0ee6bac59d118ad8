#pragma once

#include <string>
#include <vector>

namespace duplora::copybench {

// Keystrokes into the real window's levels box, offscreen.
struct WindowKeystrokes {
  double median_ms = 0;
  double median_one_ms = 0;   // keystrokes that leave "1"
  double median_none_ms = 0;  // keystrokes that leave ""
};

WindowKeystrokes TimeWindowKeystrokes(int& argc, char** argv,
                                      const std::vector<std::string>& sources,
                                      const std::vector<std::string>& destinations, int runs);

}  // namespace duplora::copybench
