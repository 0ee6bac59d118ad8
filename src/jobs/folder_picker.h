#pragma once

#include <string>

namespace duplora {
class Ui;
}

namespace duplora::AddFolder {

// Lets the user choose one folder, starting at `start_folder`, with `prompt` above the tree.
// Answers the empty text when the user cancelled, "/" for the root, and any other folder
// without a trailing "/"; callers add the separator where they hold folder paths.
std::string BrowseForFolder(Ui& ui, const std::string& prompt, const std::string& start_folder);

}  // namespace duplora::AddFolder
