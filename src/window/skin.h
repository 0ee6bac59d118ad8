#pragma once

#include <string>

class QWidget;

namespace duplora::Main {

// The optional skin: when program folder + "/x/o.cjs" is a file, the window and its
// frames, check boxes, option buttons and labels take the button-face colour and the
// file's style sheet is applied to the window. Without the file the designed look stays.
// Answers whether a skin was applied; throws AppError when the file cannot be read.
bool ApplySkin(QWidget& window, const std::string& program_folder);

}  // namespace duplora::Main
