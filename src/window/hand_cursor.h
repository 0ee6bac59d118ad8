#pragma once

#include <QCursor>
#include <string>

namespace duplora {

// Loads a cursor file (.cur) with its hot spot. Throws AppError "Invalid picture" when the
// file cannot be read as a cursor image.
QCursor LoadCursorFile(const std::string& path);

}  // namespace duplora
