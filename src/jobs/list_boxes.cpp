/*
 * Builds the add-files dialog request and two message texts from fixed flags and Text constants.
 */
#include "jobs/list_boxes.h"

#include "core/messages.h"

namespace duplora {

namespace {

// Read-only box ticked (1), multiple selection (512), explorer style (524288), long names
// (2097152).
constexpr long kAddFilesDialogFlags = 1 + 512 + 524288 + 2097152;
// Passed as max_file_size, this caps the characters of the dialog's answer.
constexpr std::size_t kDialogAnswerCharacters = 30000;

}  // namespace

FileOpenRequest AddFilesDialogRequest() {
  FileOpenRequest request;
  request.file_name.clear();
  request.flags = kAddFilesDialogFlags;
  request.title = Text::kAddFilesDialogTitle;
  request.filter = Text::kAllFilesFilter;
  request.max_file_size = kDialogAnswerCharacters;
  return request;
}

std::string BadCharactersText(const std::string& path) {
  // Two carriage returns leave an empty line between the path and the explanation.
  return path + "\r\r" + Text::kBadCharacters;
}

std::string TooManyFilesText() {
  return std::string(Text::kTooManyFiles) + "\r\r" + Text::kTryAddAll;
}

}  // namespace duplora
