#include "cli/destination_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <unordered_set>

#include "cli/cli_ui.h"
#include "cli/shown_path.h"
#include "core/errors.h"
#include "core/messages.h"
#include "fs/path_helpers.h"

namespace duplora::Cli {

namespace {

// 0 for a folder, else why not: ENOENT for nothing there (a folder to make), ENOTDIR for
// something else, or what stopped the look.
int FolderState(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0)
    return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// The folder as the user wrote it, without the separator the entry ends with.
std::string Named(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return ShownPath(folder);
}

}  // namespace

bool DestinationsReady(const std::vector<std::string>& folders, const Options& options) {
  bool ready = true;
  std::unordered_set<std::string> seen;
  for (const std::string& folder : folders) {
    if (!seen.insert(folder).second)
      continue;
    int err = FolderState(folder);
    std::string reason;
    if (err == ENOENT && options.mkpath) {
      if (options.dry_run)
        continue;
      try {
        Main::CreateFolderPath(folder);
        err = FolderState(folder);
      } catch (const AppError& error) {
        reason = error.description();
      }
    }
    if (err == 0 && reason.empty())
      continue;
    if (reason.empty())
      reason = err == ENOENT ? Text::kDestinationMissing : SystemErrorText(err);
    if (!options.dry_run) {
      Complain(Named(folder), reason);
      ready = false;
    } else if (!options.quiet) {
      Complain(Named(folder), Text::kWarning + reason);
    }
  }
  return ready;
}

}  // namespace duplora::Cli
