// The path helpers on any bytes, in both path styles: they never fail and keep their
// promises about the parts they give.
#include <cstddef>
#include <cstdint>
#include <string>

#include "copy/copy_plan.h"
#include "fs/path_helpers.h"
#include "fuzz_check.h"

namespace {

// compare with position 0 cannot throw, and a prefix longer than text simply compares unequal.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The size check comes first so that text.size() - suffix.size() cannot wrap around when the
// suffix is longer than the text.
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void Check(const std::string& path, duplora::PathStyle style) {
  using namespace duplora;
  const char sep = Separator(style);
  const std::string name = Main::GetFileName(path, style);
  FUZZ_REQUIRE(EndsWith(path, name));
  FUZZ_REQUIRE(name.find(sep) == std::string::npos);

  const std::string stem = Main::RemoveExtension(name);
  const std::string extension = Main::GetExtension(name);
  FUZZ_REQUIRE(StartsWith(name, stem));
  const auto dot = name.rfind('.');
  // When there is no dot, or only a dot in front as in ".a", both the stem and the extension must
  // equal the whole name. "a" gives stem "a" and extension "a".
  if (dot != std::string::npos && dot > 0) {
    FUZZ_REQUIRE(stem + "." + extension == name);
  } else {
    FUZZ_REQUIRE(stem == name && extension == name);
  }

  const std::string tidy = Main::RemoveDoubleBackslashes(path, style);
  // A Windows-style path that starts with the separator is not held to this size bound; every
  // other path must not get longer.
  if (style == PathStyle::Posix || path.empty() || path[0] != sep)
    FUZZ_REQUIRE(tidy.size() <= path.size());

  std::string previous;
  // Each level must be the previous level, then a separator, then more text.
  for (const auto& level : Main::FolderPathLevels(path, style)) {
    FUZZ_REQUIRE(previous.empty() || StartsWith(level, previous + sep));
    previous = level;
  }

  // The preserve values cover zero, a fraction, a negative number and a huge value; each one must
  // still give a prefix enclosed by separators.
  for (const double preserve : {0.0, 1.0, 2.5, -1.0, 1e308}) {
    const std::string prefix = Copy::LevelPrefix(path, preserve, style);
    FUZZ_REQUIRE(!prefix.empty() && prefix.front() == sep && prefix.back() == sep);
    const std::string folder = Copy::PlannedFolder(path, prefix, style);
    FUZZ_REQUIRE(!folder.empty() && folder.back() == sep);
  }
}

}  // namespace

// The same bytes are checked under both path styles in every run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  Check(path, duplora::PathStyle::Posix);
  Check(path, duplora::PathStyle::Windows);
  return 0;
}
