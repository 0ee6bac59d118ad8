/*
 * Turns errno values into AppError objects that carry the matching error number and the C
 * library's own description text.
 */
#include "core/errors.h"

#include <cerrno>
#include <cstring>

namespace duplora {

int ErrorNumberForErrno(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return ErrorNumber::kPermissionDenied;
    case ENOENT:
    case ENOTDIR:
      return ErrorNumber::kPathNotFound;
    default:
      return ErrorNumber::kPathFileAccess;
  }
}

std::string SystemErrorText(int err) {
  // strerror_r in its GNU or XSI form, whichever the C library offers.
  char buffer[256] = {};
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
  // The GNU form may return a static string instead of filling buffer, so its returned pointer is
  // what gets copied.
  return std::string(strerror_r(err, buffer, sizeof buffer));
#else
  // The XSI form answers nonzero when it cannot describe the value.
  if (strerror_r(err, buffer, sizeof buffer) != 0)
    return "Unknown error " + std::to_string(err);
  return std::string(buffer);
#endif
}

AppError SystemError(int err) {
  return AppError(ErrorNumberForErrno(err), SystemErrorText(err));
}

}  // namespace duplora
