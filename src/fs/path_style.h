#pragma once

#include <cstddef>

namespace duplora {

// Paths are handled in one of two spellings: backslash paths with drive letters and
// network shares, or POSIX paths. The program itself uses the native one; tests run the
// same tables in both.
enum class PathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
inline constexpr std::size_t kMaxPath = 260;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
inline constexpr std::size_t kMaxPath = 4096;  // PATH_MAX
#endif

constexpr char Separator(PathStyle style) {
  return style == PathStyle::Windows ? '\\' : '/';
}

}  // namespace duplora
