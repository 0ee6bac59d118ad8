#pragma once

#include <string>
#include <vector>

namespace duplora::Jobs {

// The entries of a list file whose entries end with NUL (as `find -print0` writes them):
// every entry not made only of spaces, exactly as written, so that names with line breaks
// survive. A pipe works too. Throws AppError when it cannot be read, and when it is larger
// than kMaxListFileSize (Text::kListTooLarge; a pipe is read no further).
std::vector<std::string> ReadNulSeparatedList(const std::string& path);

}  // namespace duplora::Jobs
