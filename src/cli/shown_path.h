#pragma once

#include <string>

namespace duplora::Cli {

// A path as a line on a terminal shows it unmistakably: control characters (below 32, and
// 127 to 159) and bytes that are not UTF-8 as \xHH for each byte, a backslash as \\,
// everything else as it is.
std::string ShownPath(const std::string& path);

}  // namespace duplora::Cli
