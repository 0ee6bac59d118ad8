#pragma once

#include <string>
#include <vector>

#include "fs/path_style.h"

namespace duplora {

// The full paths chosen in the file-open dialog, from its answer in the common dialog's
// form: nothing for the empty answer (cancelled), the answer itself when it holds no NUL,
// and otherwise the folder (piece 0) joined with each following name by one separator,
// passed through RemoveDoubleBackslashes so that a drive root or "/" gives no doubled
// separator. Names keep the dialog's order.
std::vector<std::string> SplitOpenDialogAnswer(const std::string& answer,
                                               PathStyle style = kNativePathStyle);

// Joins chosen full paths in the open dialog's form: one path, or the folder followed by
// the names, separated by NUL characters. Files of several folders are named below the
// deepest folder they share.
std::string JoinOpenDialogAnswer(const std::vector<std::string>& paths);

}  // namespace duplora
