#pragma once

#include <QString>
#include <string>

namespace duplora {

// Texts cross into Qt as UTF-8; paths cross with the file-name encoding, so names that are
// not valid UTF-8 come back byte for byte.
QString FromNative(const std::string& text);
std::string ToNative(const QString& text);
QString FromNativePath(const std::string& path);
std::string ToNativePath(const QString& path);

}  // namespace duplora
