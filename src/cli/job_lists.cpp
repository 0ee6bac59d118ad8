/*
 * Builds JobLists from the options. Sources come first, in command-line order, from single
 * operands, list files and folder-tree walks; destinations follow from -d/-t folders, -D lists and
 * --dest-tree walks. A list that cannot be read, or a walk root that is not a folder, sets failed.
 * A walk that lost part of its tree sets incomplete but keeps what it found. Problems are reported
 * as they occur, so the whole command line is gone through even after a failure.
 */
#include "cli/job_lists.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "cli/shown_path.h"
#include "cli/walk_report.h"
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
      // A NUL-separated list that is not there is reported and fails before any reading.
      if (!Main::FileExists(path)) {
        Complain(path, Text::kFileNotFound);
        return false;
      }
      auto entries = Jobs::ReadNulSeparatedList(path);
      list.insert(list.end(), entries.begin(), entries.end());
      return true;
    }
    // The loader reports through ui instead of answering success, so the message count before and
    // after tells whether it complained; the subject put in meanwhile starts each such line with
    // the list's path.
    const int before = ui.messages();
    ui.SetSubject(path);
    std::vector<std::string> lines;
    // Pipes and devices too: `-S /dev/stdin`, `-D <(find ...)`.
    RFTSFSO::LoadListFromTextFile(ui, lines, path, true, ListFileKinds::kAnyReadable);
    ui.SetSubject({});
    list.insert(list.end(), lines.begin(), lines.end());
    return ui.messages() == before;  // its only messages say why the list was not read
  } catch (const AppError& error) {
    // The subject is cleared on failure too, so later messages are not put under this list's path.
    ui.SetSubject({});
    Complain(path, error.description());
    return false;
  }
}

// The reason a folder given to walk cannot be walked at all, or nothing when it can.
std::optional<std::string> NotAFolder(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0)
    return SystemErrorText(errno);
  if (!S_ISDIR(st.st_mode))
    return SystemErrorText(ENOTDIR);
  return std::nullopt;
}

// "Add All Files In Folder" with the folder and extension given.
void AddTreeFiles(const std::string& folder, const std::string& extension, bool quiet, CliUi& ui,
                  JobLists& lists) {
  const std::string chosen = Jobs::ChosenFolder(folder);
  // The folder is checked, and named in the report, in the form ChosenFolder gives it.
  if (const auto reason = NotAFolder(chosen)) {
    Complain(ShownPath(chosen), *reason);
    lists.failed = true;
    return;
  }
  WalkReport report(chosen, quiet);
  try {
    AddFolder::AddFolderTreeFiles(ui, chosen, Jobs::ExtensionPattern(extension), lists.sources,
                                  AddFolder::FolderSystem::Native(), report);
  } catch (const AppError& error) {
    // As in the window: what was found before the failure is kept.
    report.NotListed(chosen, error);
  }
  // Partial results stay in the sources; lost subfolders mark the lists incomplete rather than
  // failed, so the run goes ahead and ends with status 1.
  if (report.failures() > 0)
    lists.incomplete = true;
}

// "Add All Subfolders In Folder" with the folder given.
void AddSubfolders(const std::string& folder, bool quiet, CliUi& ui, JobLists& lists) {
  const std::string chosen = Jobs::ChosenFolder(folder);
  if (const auto reason = NotAFolder(chosen)) {
    Complain(ShownPath(chosen), *reason);
    lists.failed = true;
    return;
  }
  Jobs::SubfoldersJob job(chosen);
  // The tree's root entry comes first, then the folders found below it in walk order.
  lists.destinations.push_back(job.Entry());
  WalkReport report(chosen, quiet);
  try {
    job.Walk(ui, AddFolder::FolderSystem::Native(), report);
  } catch (const AppError& error) {
    report.NotListed(chosen, error);
  }
  // Folders found before a walk failure are kept.
  for (std::string& below : job.TakeFoldersBelow())
    lists.destinations.push_back(std::move(below));
  if (report.failures() > 0)
    lists.incomplete = true;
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
        // A failed list does not stop the loop, so later options are still processed and reported.
        if (!LoadList(option.value, options.null_separated, ui, lists.sources))
          lists.failed = true;
        break;
      case Kind::kFilesIn:
        AddTreeFiles(option.value, options.extension, options.quiet, ui, lists);
        break;
      // Destination kinds never appear in the sources list.
      default:
        break;
    }
  }
  for (const auto& option : options.destinations) {
    switch (option.kind) {
      case Kind::kDestination:
        lists.destinations.push_back(Jobs::FolderEntry(option.value));
        // Each -d/-t folder is also recorded as given, so DestinationsReady checks it before the
        // run.
        lists.given_destinations.push_back(lists.destinations.back());
        break;
      case Kind::kDestinationsFrom: {
        const std::size_t before = lists.destinations.size();
        if (!LoadList(option.value, options.null_separated, ui, lists.destinations))
          lists.failed = true;
        // The entries past before are exactly this list's lines; even when the list failed,
        // whatever it appended is checked too.
        lists.given_destinations.insert(lists.given_destinations.end(),
                                        lists.destinations.begin() + before,
                                        lists.destinations.end());
        break;
      }
      case Kind::kDestTree:
        // Tree destinations are not added to given_destinations; the walk root is checked by
        // NotAFolder instead.
        AddSubfolders(option.value, options.quiet, ui, lists);
        break;
      default:
        break;
    }
  }
  return lists;
}

}  // namespace duplora::Cli
