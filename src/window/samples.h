#pragma once

#include <string>

#include "jobs/sample_snapshot.h"

namespace duplora {
class PathListView;
class Settings;
class Ui;
}  // namespace duplora

// The window side of the sample job: loading the snapshot's files into a list, and the shell
// folders it needs.
namespace duplora::Main {

// Appends each snapshot file that still exists and is not yet in the list, then asks whether
// to open the sample folder and opens it on Yes. Missing and listed files are skipped without
// a message; the question is asked whatever was added.
void LoadSampleFiles(PathListView& list, Settings& settings, Ui& ui,
                     const std::string& program_folder);

// True when some entry of the list has exactly this text (case-sensitive).
bool ListContainsText(const PathListView& list, const std::string& text);

// Shell special-folder numbers the program knows.
namespace SpecialFolder {
inline constexpr int kDesktop = 0;
inline constexpr int kDocuments = 5;
inline constexpr int kMusic = 13;
inline constexpr int kVideos = 14;
inline constexpr int kPictures = 39;
inline constexpr int kProfile = 40;
}  // namespace SpecialFolder

// The path of a special folder (without a trailing separator), or the empty text for a
// number the desktop has no folder for. The folder need not exist yet.
std::string GetSpecialFolderPath(int folder);

// The desktop folder followed by "/". Throws AppError when the desktop has no folder.
std::string GetDesktopFolder();

}  // namespace duplora::Main
