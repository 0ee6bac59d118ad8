#pragma once

#include <string>
#include <vector>

namespace duplora {
class Settings;
class Ui;
}  // namespace duplora

// The sample snapshot: the files of the program folder's "Samples" folder as they were at the
// first start, kept scrambled under "Snapshot". Files added to the folder later never become
// samples.
namespace duplora::Main {

// program folder + "/Samples"
std::string SampleFolder(const std::string& program_folder);

// The full paths of the files directly in the sample folder (hidden ones included, folders
// never) in listing order, joined by "|"; the empty text when there are none.
std::string SampleSnapshotText(const std::string& program_folder);

// Stores the scrambled snapshot under "Snapshot", also when it is empty, so that the next
// start tries again. The scrambler lets pending events run once per character.
void TakeSampleSnapshot(Settings& settings, Ui& ui, const std::string& program_folder);

// The stored snapshot unscrambled and split at every "|". A missing snapshot gives one empty
// part, which names no file.
std::vector<std::string> SampleSnapshotPaths(Settings& settings, Ui& ui);

}  // namespace duplora::Main
