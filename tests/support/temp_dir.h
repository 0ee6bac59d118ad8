#pragma once

#include <string>

namespace duplora::testing {

// A fresh folder under the system's temporary folder, removed with everything in it
// (read-only entries included) when the object goes.
class TempDir {
 public:
  TempDir();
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

// The whole content of a file, or the empty text when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace duplora::testing
