#pragma once

#include <optional>
#include <string>

// The walk's rules for the names of the folders it finds, with the reason each refusal has.
namespace duplora::AddFolder {

// Why the walk leaves a folder out, or does not go below it.
enum class LeftOut {
  kNotUtf8,           // its name holds bytes that are not UTF-8
  kControlCharacter,  // its name holds a control character (below 32, or 127 to 159)
  kQuestionMark,      // its name holds "?"
  kNameTooLong,       // its name is kMaxPath bytes or longer
  kPathTooLong,       // its path is too long to walk below it (the folder itself is kept)
};

// Why the walk refuses a subfolder of this name, or nothing when it takes it: a name that
// is too long, or one HasInvalidChars refuses. When several rules refuse it, bytes that are
// not UTF-8 come first, then control characters, then "?". "." and ".." are not folders
// and are no matter of this rule.
std::optional<LeftOut> RefusedFolderName(const std::string& name);

}  // namespace duplora::AddFolder
