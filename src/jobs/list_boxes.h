#pragma once

#include <string>

#include "core/ui.h"

namespace duplora {

// The file-open dialog of "Add File(s)", "Load List Of Files From Text File" and "Load":
// every file, multiple selection, an answer of at most 30000 characters.
FileOpenRequest AddFilesDialogRequest();

// The text of the box for a chosen path that cannot be examined.
std::string BadCharactersText(const std::string& path);

// The text of the box for a selection too large for the dialog's answer.
std::string TooManyFilesText();

}  // namespace duplora
