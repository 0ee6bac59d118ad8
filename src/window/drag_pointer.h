#pragma once

#include <QCursor>
#include <optional>
#include <string>

namespace duplora {

// The reorder pointer of the source list from an icon file (.ico), its hot spot in the
// middle of the picture; nothing when the file is missing or is not an icon.
std::optional<QCursor> LoadDragPointer(const std::string& path);

}  // namespace duplora
