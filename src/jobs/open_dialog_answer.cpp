#include "jobs/open_dialog_answer.h"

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
    paths.push_back(Main::RemoveDoubleBackslashes(pieces[0] + Separator(style) + pieces[i], style));
  }
  return paths;
}

std::string JoinOpenDialogAnswer(const std::vector<std::string>& paths) {
  if (paths.empty())
    return {};
  if (paths.size() == 1)
    return paths.front();
  // The folder every chosen file lies in: a desktop's dialog may offer files of several
  // folders at once (its recent files), and each name must lead back to its own file.
  std::string folder = paths.front().substr(0, paths.front().rfind('/') + 1);
  for (const auto& path : paths) {
    while (path.compare(0, folder.size(), folder) != 0) {
      const auto parent =
          folder.size() > 1 ? folder.rfind('/', folder.size() - 2) : std::string::npos;
      folder.erase(parent == std::string::npos ? 0 : parent + 1);
    }
  }
  std::string answer = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
  for (const auto& path : paths) {
    answer += '\0';
    answer += path.substr(folder.size());
  }
  return answer;
}

}  // namespace duplora
