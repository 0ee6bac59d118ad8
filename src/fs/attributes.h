#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace duplora {

// Attribute bits in the numbering the folder walk and the file adds compare against, computed
// from lstat/stat so that those numeric rules keep their meaning.
namespace FileAttribute {
inline constexpr int kReadOnly = 1;         // the owner may not write
inline constexpr int kHidden = 2;           // the name begins with a dot
inline constexpr int kSystem = 4;           // never set here
inline constexpr int kDirectory = 16;       // a folder, links followed
inline constexpr int kArchive = 32;         // anything that is not a folder
inline constexpr int kReparsePoint = 1024;  // the path itself is a symbolic link
}  // namespace FileAttribute

// The attribute value of an entry named `name` from its own lstat and, when the entry could
// be followed, the stat of what it leads to (nullptr for a dangling link).
int AttributesFromStat(std::string_view name, const struct stat& own, const struct stat* target);

// The last component of a path, trailing separators ignored ("/a/.b/" gives ".b").
std::string_view LastComponent(std::string_view path);

// The attribute value of a path. Throws AppError (70 for a refusal, 76 for a missing path)
// with the system's text when the path itself cannot be examined.
int GetAttributes(const std::string& path);

// The attribute value, or nothing when the path cannot be examined.
std::optional<int> TryGetAttributes(const std::string& path);

}  // namespace duplora
