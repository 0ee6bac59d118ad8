#pragma once

#include <stdexcept>
#include <string>

namespace duplora {

// Error numbers the handlers and their boxes speak of.
namespace ErrorNumber {
inline constexpr int kFileNotFound = 53;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kOverflow = 6;
inline constexpr int kInvalidPropertyValue = 380;
inline constexpr int kInvalidPicture = 481;
inline constexpr int kBufferTooSmall = 20476;
inline constexpr int kSystem = 1;
}  // namespace ErrorNumber

// A failure carried to an error trap: a number and the system's own description text.
class AppError : public std::runtime_error {
 public:
  AppError(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int number() const { return number_; }
  const char* description() const { return what(); }

 private:
  int number_;
};

// The error number that matches an errno value (70 for EACCES/EPERM, 76 for
// ENOENT/ENOTDIR, 75 for the rest).
int ErrorNumberForErrno(int err);

// The system's description of an errno value, such as "Permission denied".
std::string SystemErrorText(int err);

// An AppError for an errno value, with the system's text as its description.
AppError SystemError(int err);

}  // namespace duplora
