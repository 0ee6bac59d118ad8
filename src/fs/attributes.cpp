#include "fs/attributes.h"

#include <cerrno>

#include "core/errors.h"

namespace duplora {

namespace {

// lstat on the path without its trailing separators, so that a link to a folder is seen as
// the link it is ("/a/link/" would follow it). The root keeps its single separator.
std::string WithoutTrailingSeparators(const std::string& path) {
  std::string out = path;
  while (out.size() > 1 && out.back() == '/')
    out.pop_back();
  return out;
}

bool ReadAttributes(const std::string& path, int& attributes, int& err) {
  const std::string own_path = WithoutTrailingSeparators(path);
  struct stat own;
  if (::lstat(own_path.c_str(), &own) != 0) {
    err = errno;
    return false;
  }
  struct stat target;
  const struct stat* followed = &own;
  if (S_ISLNK(own.st_mode))
    followed = ::stat(own_path.c_str(), &target) == 0 ? &target : nullptr;
  attributes = AttributesFromStat(LastComponent(own_path), own, followed);
  return true;
}

}  // namespace

std::string_view LastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/')
    path.remove_suffix(1);
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int AttributesFromStat(std::string_view name, const struct stat& own, const struct stat* target) {
  // A dangling link is judged by the link itself.
  const struct stat& st = target != nullptr ? *target : own;
  int attributes = 0;
  if ((st.st_mode & S_IWUSR) == 0)
    attributes |= FileAttribute::kReadOnly;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") {
    attributes |= FileAttribute::kHidden;
  }
  if (S_ISDIR(st.st_mode)) {
    attributes |= FileAttribute::kDirectory;
  } else {
    attributes |= FileAttribute::kArchive;
  }
  if (S_ISLNK(own.st_mode))
    attributes |= FileAttribute::kReparsePoint;
  return attributes;
}

int GetAttributes(const std::string& path) {
  int attributes = 0;
  int err = 0;
  if (!ReadAttributes(path, attributes, err))
    throw SystemError(err);
  return attributes;
}

std::optional<int> TryGetAttributes(const std::string& path) {
  int attributes = 0;
  int err = 0;
  if (!ReadAttributes(path, attributes, err))
    return std::nullopt;
  return attributes;
}

}  // namespace duplora
