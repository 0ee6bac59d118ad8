/*
 * Turns a file-open dialog's answer into full paths. The answer is NUL-separated pieces: a single
 * piece is already a path, and several pieces are a folder followed by names.
 */
#include "fs/open_dialog_answer.h"

#include "fs/path_helpers.h"

namespace duplora {

std::vector<std::string> SplitOpenDialogAnswer(const std::string& answer, PathStyle style) {
  if (answer.empty())
    return {};
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nul = answer.find('\0', start);
    pieces.push_back(answer.substr(start, nul == std::string::npos ? nul : nul - start));
    if (nul == std::string::npos)
      break;
    start = nul + 1;
  }
  if (pieces.size() == 1)
    return pieces;
  std::vector<std::string> paths;
  paths.reserve(pieces.size() - 1);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    // Folding after the join keeps a root folder from doubling, so "C:\" with "a.txt" gives
    // "C:\a.txt".
    paths.push_back(Main::RemoveDoubleBackslashes(pieces[0] + Separator(style) + pieces[i], style));
  }
  return paths;
}

}  // namespace duplora
