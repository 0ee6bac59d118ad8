#pragma once

#include <string>

namespace duplora::testing {

// A fresh folder under the system's temporary folder (TMPDIR, else /tmp), removed with
// everything in it (read-only entries included) when the object goes.
class TempDir {
 public:
  TempDir();
  // The folder's name starts with prefix, so a look into the temporary folder tells whose
  // it is.
  explicit TempDir(const std::string& prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes a file (making missing folders) and answers its full path.
  std::string Write(const std::string& relative, const std::string& bytes) const;
  // Makes a folder with its missing parents and answers its full path.
  std::string MakeDir(const std::string& relative) const;

 private:
  std::string path_;
};

// Removes path with everything below it, first giving back the owner's permissions on every
// folder so that nothing a test locked stays behind. Never fails.
void RemoveTree(const std::string& path);

// The whole content of a file, or the empty text when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace duplora::testing
