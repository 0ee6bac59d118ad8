#pragma once

#include <string>
#include <string_view>

namespace duplora {

// Whether a filter text occurs anywhere in a list entry, both lower-cased the way the
// desktop lower-cases text. Entries of plain ASCII, the usual case among many thousands,
// are compared in place without conversion.
class EntryMatch {
 public:
  explicit EntryMatch(const std::string& text);
  bool FoundIn(std::string_view entry) const;

 private:
  std::string lowered_;
  bool ascii_ = true;
};

// The text lower-cased as the desktop does it (UTF-8 in and out).
std::string LowerCaseText(std::string_view text);

}  // namespace duplora
