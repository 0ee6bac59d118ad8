#pragma once

#include <string>
#include <vector>

namespace duplora::copybench {

// Keystrokes into the real window's levels box, offscreen, with the lists given.
struct WindowKeystrokes {
  double median_ms = 0;
  double median_one_ms = 0;   // keystrokes that leave "1"
  double median_none_ms = 0;  // keystrokes that leave ""
  double peak_mib = 0;        // the process's peak memory after the keystrokes
  // "Copy Summary To Clipboard" of the last plan, onto the application's real clipboard.
  double clipboard_ms = 0;
};

WindowKeystrokes TimeWindowKeystrokes(int& argc, char** argv, std::vector<std::string> sources,
                                      std::vector<std::string> destinations, int runs);

}  // namespace duplora::copybench
