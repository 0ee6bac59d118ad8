/*
 * Turns the walk observer's callbacks into stderr lines through Complain. Rule exclusions become
 * warnings unless the report is quiet. Every open or listing failure funnels into Failed, which
 * names each folder at most once, keyed by its shown name, so failed_ also counts the distinct
 * failing folders.
 */
#include "cli/walk_report.h"

#include "cli/cli_ui.h"
#include "cli/shown_path.h"
#include "core/messages.h"
#include "jobs/folder_entries.h"

namespace duplora::Cli {

namespace {

const char* LeftOutText(AddFolder::LeftOut reason) {
  using AddFolder::LeftOut;
  switch (reason) {
    case LeftOut::kNotUtf8:
      return Text::kLeftOutNotUtf8;
    case LeftOut::kControlCharacter:
      return Text::kLeftOutControlCharacter;
    case LeftOut::kQuestionMark:
      return Text::kLeftOutQuestionMark;
    case LeftOut::kNameTooLong:
      return Text::kLeftOutNameTooLong;
    case LeftOut::kPathTooLong:
      return Text::kLeftOutPathTooLong;
  }
  // Reached only for a value that no case names, which the switch does not rule out.
  return Text::kLeftOutNameTooLong;
}

// A folder as the command line names it: without the walk's trailing separator.
std::string Named(const std::string& folder) {
  return ShownPath(Jobs::ChosenFolder(folder));
}

}  // namespace

void WalkReport::Warning(Ui&, const std::string& folder, const std::exception& failure, int) {
  // An empty folder means the failure concerns no single folder, so it is charged to the start
  // folder.
  Failed(folder.empty() ? start_ : folder, failure.what());
}

void WalkReport::NotListed(const std::string& folder, const std::exception& failure) {
  Failed(folder, failure.what());
}

void WalkReport::LeftOutByRule(const std::string& folder, AddFolder::LeftOut reason) {
  if (!quiet_)
    Complain(Named(folder), std::string(Text::kWarning) + LeftOutText(reason));
}

bool WalkReport::GoOnAfter(const std::string& folder, const std::exception& failure) {
  Failed(folder, failure.what());
  // The walk goes on past a failed folder.
  return true;
}

void WalkReport::Failed(const std::string& folder, const std::string& reason) {
  // The walk may meet one folder's failure at several steps: it is named once.
  const std::string named = Named(folder);
  if (failed_.insert(named).second)
    Complain(named, reason);
}

}  // namespace duplora::Cli
