#include "cli/job_lists.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "fs/errors.h"
#include "fs/folder_tree_files.h"
#include "fs/folder_walk.h"
#include "fs/list_loader.h"
#include "fs/messages.h"
#include "fs/path_helpers.h"

namespace duplora::Cli {

namespace {

constexpr char kSeparator = '/';

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && path.back() == kSeparator;
}

// A folder entry as the window's "Add Folder(s)" makes it from a chosen folder.
std::string FolderEntry(const std::string& folder) {
  std::string entry = Main::RemoveDoubleBackslashes(folder);
  if (!EndsWithSeparator(entry))
    entry += kSeparator;
  return entry;
}

// A folder as the folder picker answers it: "/" for the root, no trailing separator
// otherwise.
std::string ChosenFolder(const std::string& folder) {
  const auto end = folder.find_last_not_of(kSeparator);
  if (end == std::string::npos)
    return folder.empty() ? folder : std::string(1, kSeparator);
  return folder.substr(0, end + 1);
}

bool IsBlank(const std::string& entry) {
  return entry.find_first_not_of(' ') == std::string::npos;
}

// Appends the entries of a text list file; false when it could not be read.
bool LoadList(const std::string& path, bool nul_separated, CliUi& ui,
              std::vector<std::string>& list) {
  try {
    if (nul_separated) {
      if (!Main::FileExists(path)) {
        Complain(path, Text::kFileNotFound);
        return false;
      }
      auto entries = ReadNulSeparatedList(path);
      list.insert(list.end(), entries.begin(), entries.end());
      return true;
    }
    const int before = ui.messages();
    ui.SetSubject(path);
    std::vector<std::string> lines;
    RFTSFSO::LoadListFromTextFile(ui, lines, path, true);
    ui.SetSubject({});
    list.insert(list.end(), lines.begin(), lines.end());
    return ui.messages() == before;  // its only message is "File not found"
  } catch (const AppError& error) {
    ui.SetSubject({});
    Complain(path, error.description());
    return false;
  }
}

void AddFolderTree(const std::string& folder, const std::string& extension, CliUi& ui,
                   std::vector<std::string>& list) {
  const std::string chosen = ChosenFolder(folder);
  ui.SetSubject(chosen);
  std::vector<std::string> found;
  try {
    AddFolder::AddFolderTreeFiles(ui, chosen, "*." + extension, found);
  } catch (const AppError& error) {
    // As in the window: what was found before the failure is kept.
    Complain(chosen, error.description());
  }
  ui.SetSubject({});
  list.insert(list.end(), found.begin(), found.end());
}

void AddDestinationTree(const std::string& folder, CliUi& ui, std::vector<std::string>& list) {
  const std::string chosen = ChosenFolder(folder);
  std::vector<std::string> folders = {EndsWithSeparator(chosen) ? chosen : chosen + kSeparator};
  list.push_back(FolderEntry(chosen));
  ui.SetSubject(chosen);
  try {
    AddFolder::GetSubDirectories2016(ui, folders, true);
  } catch (const AppError& error) {
    Complain(chosen, error.description());
  }
  ui.SetSubject({});
  // The chosen folder comes first in the walk's collection and is listed already.
  if (folders.size() > 1)
    list.insert(list.end(), folders.begin() + 1, folders.end());
}

}  // namespace

std::vector<std::string> ReadNulSeparatedList(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw SystemError(errno);
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      const int err = errno;
      ::close(fd);
      throw SystemError(err);
    }
    if (got == 0)
      break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start < bytes.size()) {
    auto end = bytes.find('\0', start);
    if (end == std::string::npos)
      end = bytes.size();
    std::string entry = bytes.substr(start, end - start);
    if (!IsBlank(entry))
      entries.push_back(std::move(entry));
    start = end + 1;
  }
  return entries;
}

JobLists BuildJobLists(const Options& options, CliUi& ui) {
  using Kind = ListOption::Kind;
  JobLists lists;
  for (const auto& option : options.sources) {
    switch (option.kind) {
      case Kind::kSource:
        // An existing folder is copied whole, as "Add Folder(s)" of the source list adds it.
        lists.sources.push_back(Main::IsDirectory(option.value) ? FolderEntry(option.value)
                                                                : option.value);
        break;
      case Kind::kSourcesFrom:
        if (!LoadList(option.value, options.null_separated, ui, lists.sources))
          lists.failed = true;
        break;
      case Kind::kFilesIn:
        AddFolderTree(option.value, options.extension, ui, lists.sources);
        break;
      default:
        break;
    }
  }
  for (const auto& option : options.destinations) {
    switch (option.kind) {
      case Kind::kDestination:
        lists.destinations.push_back(FolderEntry(option.value));
        break;
      case Kind::kDestinationsFrom:
        if (!LoadList(option.value, options.null_separated, ui, lists.destinations))
          lists.failed = true;
        break;
      case Kind::kDestTree:
        AddDestinationTree(option.value, ui, lists.destinations);
        break;
      default:
        break;
    }
  }
  return lists;
}

}  // namespace duplora::Cli
