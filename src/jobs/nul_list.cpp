/*
 * Reads a whole list file and splits it at NUL bytes, dropping entries made only of spaces.
 */
#include "jobs/nul_list.h"

#include "fs/list_file.h"

namespace duplora::Jobs {

namespace {

bool IsBlank(const std::string& entry) {
  // The empty entry counts as blank too, so two NULs in a row add nothing.
  return entry.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

std::vector<std::string> ReadNulSeparatedList(const std::string& path) {
  const std::string bytes = ListFile(path, ListFileKinds::kAnyReadable).ReadAll();
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start < bytes.size()) {
    auto end = bytes.find('\0', start);
    // A last entry without a closing NUL runs to the end.
    if (end == std::string::npos)
      end = bytes.size();
    std::string entry = bytes.substr(start, end - start);
    if (!IsBlank(entry))
      entries.push_back(std::move(entry));
    start = end + 1;
  }
  return entries;
}

}  // namespace duplora::Jobs
