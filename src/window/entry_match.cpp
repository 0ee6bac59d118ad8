#include "window/entry_match.h"

#include <QString>
#include <algorithm>

namespace duplora {

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string LowerCaseText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
      .toLower()
      .toStdString();
}

EntryMatch::EntryMatch(const std::string& text)
    : lowered_(LowerCaseText(text)), ascii_(IsAscii(lowered_)) {}

bool EntryMatch::FoundIn(std::string_view entry) const {
  if (!IsAscii(entry))
    return LowerCaseText(entry).find(lowered_) != std::string::npos;
  // An ASCII entry stays ASCII when lower-cased: a text with other characters is not in it.
  if (!ascii_)
    return false;
  const auto found = std::search(entry.begin(), entry.end(), lowered_.begin(), lowered_.end(),
                                 [](char a, char b) { return AsciiLower(a) == b; });
  return found != entry.end() || lowered_.empty();
}

}  // namespace duplora
