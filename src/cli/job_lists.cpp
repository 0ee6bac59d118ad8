#include "cli/job_lists.h"

#include "core/errors.h"
#include "core/messages.h"
#include "fs/folder_tree_files.h"
#include "fs/list_loader.h"
#include "fs/path_helpers.h"
#include "jobs/folder_entries.h"
#include "jobs/nul_list.h"
#include "jobs/subfolders_job.h"

namespace duplora::Cli {

namespace {

// Appends the entries of a text list file; false when it could not be read.
bool LoadList(const std::string& path, bool nul_separated, CliUi& ui,
              std::vector<std::string>& list) {
  try {
    if (nul_separated) {
      if (!Main::FileExists(path)) {
        Complain(path, Text::kFileNotFound);
        return false;
      }
      auto entries = Jobs::ReadNulSeparatedList(path);
      list.insert(list.end(), entries.begin(), entries.end());
      return true;
    }
    const int before = ui.messages();
    ui.SetSubject(path);
    std::vector<std::string> lines;
    // Pipes and devices too: `-S /dev/stdin`, `-D <(find ...)`.
    RFTSFSO::LoadListFromTextFile(ui, lines, path, true, ListFileKinds::kAnyReadable);
    ui.SetSubject({});
    list.insert(list.end(), lines.begin(), lines.end());
    return ui.messages() == before;  // its only messages say why the list was not read
  } catch (const AppError& error) {
    ui.SetSubject({});
    Complain(path, error.description());
    return false;
  }
}

// "Add All Files In Folder" with the folder and extension given.
void AddTreeFiles(const std::string& folder, const std::string& extension, CliUi& ui,
                  std::vector<std::string>& list) {
  const std::string chosen = Jobs::ChosenFolder(folder);
  ui.SetSubject(chosen);
  try {
    AddFolder::AddFolderTreeFiles(ui, chosen, Jobs::ExtensionPattern(extension), list);
  } catch (const AppError& error) {
    // As in the window: what was found before the failure is kept.
    Complain(chosen, error.description());
  }
  ui.SetSubject({});
}

// "Add All Subfolders In Folder" with the folder given.
void AddSubfolders(const std::string& folder, CliUi& ui, std::vector<std::string>& list) {
  const std::string chosen = Jobs::ChosenFolder(folder);
  Jobs::SubfoldersJob job(chosen);
  list.push_back(job.Entry());
  ui.SetSubject(chosen);
  try {
    job.Walk(ui);
  } catch (const AppError& error) {
    Complain(chosen, error.description());
  }
  ui.SetSubject({});
  for (std::string& below : job.TakeFoldersBelow())
    list.push_back(std::move(below));
}

}  // namespace

JobLists BuildJobLists(const Options& options, CliUi& ui) {
  using Kind = ListOption::Kind;
  JobLists lists;
  for (const auto& option : options.sources) {
    switch (option.kind) {
      case Kind::kSource:
        lists.sources.push_back(Jobs::SourceEntry(option.value));
        break;
      case Kind::kSourcesFrom:
        if (!LoadList(option.value, options.null_separated, ui, lists.sources))
          lists.failed = true;
        break;
      case Kind::kFilesIn:
        AddTreeFiles(option.value, options.extension, ui, lists.sources);
        break;
      default:
        break;
    }
  }
  for (const auto& option : options.destinations) {
    switch (option.kind) {
      case Kind::kDestination:
        lists.destinations.push_back(Jobs::FolderEntry(option.value));
        break;
      case Kind::kDestinationsFrom:
        if (!LoadList(option.value, options.null_separated, ui, lists.destinations))
          lists.failed = true;
        break;
      case Kind::kDestTree:
        AddSubfolders(option.value, ui, lists.destinations);
        break;
      default:
        break;
    }
  }
  return lists;
}

}  // namespace duplora::Cli
