/*
 * Reads a folder name as UTF-8 and answers the reason the walk refuses it, if there is one.
 */
#include "fs/folder_name_rules.h"

#include "core/text_decoding.h"
#include "fs/path_style.h"

namespace duplora::AddFolder {

std::optional<LeftOut> RefusedFolderName(const std::string& name) {
  if (name.size() >= kMaxPath)
    return LeftOut::kNameTooLong;
  // The same reading as HasInvalidChars, keeping the strongest reason found.
  std::optional<LeftOut> refused;
  std::size_t pos = 0;
  while (pos < name.size()) {
    char32_t cp;
    if (!NextUtf8CodePoint(name, pos, cp))
      return LeftOut::kNotUtf8;
    // A control character overrides an earlier "?", and a later "?" never replaces it: "a?\x01"
    // gives kControlCharacter.
    if (cp < 32 || (cp >= 127 && cp <= 159))
      refused = LeftOut::kControlCharacter;
    else if (cp == '?' && !refused)
      refused = LeftOut::kQuestionMark;
  }
  return refused;
}

}  // namespace duplora::AddFolder
