#pragma once

#include <QCursor>
#include <string>

namespace duplora {

// Loads a cursor file (.cur) with its hot spot, or an icon file (.ico) with the hot spot
// in its centre. Throws AppError "Invalid picture" when the file cannot be read as either.
QCursor LoadCursorFile(const std::string& path);

}  // namespace duplora
