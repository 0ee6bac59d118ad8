#pragma once

#include <string>
#include <vector>

class QMimeData;

namespace duplora {

// The local files and folders of a drag's file list (text/uri-list), in the list's order,
// as native path bytes: a name that is not valid UTF-8 keeps its bytes. Addresses that are
// not local files are left out.
std::vector<std::string> DroppedLocalPaths(const QMimeData& data);

}  // namespace duplora
