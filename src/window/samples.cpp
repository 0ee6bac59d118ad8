/*
 * Puts the sample snapshot's files on the source list and maps the program's special-folder
 * numbers to Qt's standard locations. LoadSampleFiles relies on ListContainsText to avoid
 * duplicates. GetDesktopFolder builds on GetSpecialFolderPath and turns an empty answer into an
 * AppError.
 */
#include "window/samples.h"

#include <QStandardPaths>

#include "core/errors.h"
#include "core/messages.h"
#include "core/ui.h"
#include "fs/path_helpers.h"
#include "window/path_list_view.h"
#include "window/text_codec.h"

namespace duplora::Main {

void LoadSampleFiles(PathListView& list, Settings& settings, Ui& ui,
                     const std::string& program_folder) {
  for (const std::string& path : SampleSnapshotPaths(settings, ui)) {
    // A file deleted since the snapshot was taken is dropped without a message. Each duplicate
    // check scans the whole list, so n snapshot paths cost n full scans.
    if (FileExists(path) && !ListContainsText(list, path))
      list.Append(path);
  }
  if (ui.MsgBox(Text::kOpenSampleFolderQuestion, MsgBoxStyle::kYesNo) == MsgBoxAnswer::kYes) {
    // The shell opens a folder path as it is; its outcome is not examined.
    ui.ShellOpen(SampleFolder(program_folder) + "/");
  }
}

bool ListContainsText(const PathListView& list, const std::string& text) {
  for (const std::string& entry : list.Items()) {
    if (entry == text)
      return true;
  }
  return false;
}

// A number outside the switch returns empty without asking Qt. writableLocation can also answer
// empty when the platform has no such folder, and GetDesktopFolder treats that as having no
// desktop.
std::string GetSpecialFolderPath(int folder) {
  QStandardPaths::StandardLocation location;
  switch (folder) {
    case SpecialFolder::kDesktop:
      location = QStandardPaths::DesktopLocation;
      break;
    case SpecialFolder::kDocuments:
      location = QStandardPaths::DocumentsLocation;
      break;
    case SpecialFolder::kMusic:
      location = QStandardPaths::MusicLocation;
      break;
    case SpecialFolder::kVideos:
      location = QStandardPaths::MoviesLocation;
      break;
    case SpecialFolder::kPictures:
      location = QStandardPaths::PicturesLocation;
      break;
    case SpecialFolder::kProfile:
      location = QStandardPaths::HomeLocation;
      break;
    default:
      return {};
  }
  return ToNativePath(QStandardPaths::writableLocation(location));
}

std::string GetDesktopFolder() {
  const std::string desktop = GetSpecialFolderPath(SpecialFolder::kDesktop);
  if (desktop.empty())
    throw AppError(ErrorNumber::kPathNotFound, Text::kNoDesktopFolder);
  // The trailing slash lets callers append a file name directly.
  return desktop + "/";
}

}  // namespace duplora::Main
