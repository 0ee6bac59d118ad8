#pragma once

#include <string>
#include <vector>

#include "fs/list_file.h"

namespace duplora {
class Ui;
}

namespace duplora::RFTSFSO {

// Appends the lines of a text list file to `list`, in file order, each exactly as read
// (surrounding blanks kept). Lines made only of spaces are skipped; a tab is text. With
// `add_unchecked` false only lines that name an existing path are taken. A missing file shows
// "File not found" (application title, OK) and appends nothing; so do a file that is not a
// regular file when `kinds` takes regular files only (the window's Load buttons), with
// Text::kListNotARegularFile, and a regular file larger than kMaxListFileSize, with
// Text::kListTooLarge. A read failure throws AppError before anything is appended (a pipe
// that goes on past the limit too). The window appends the collected entries in bulk.
void LoadListFromTextFile(Ui& ui, std::vector<std::string>& list, const std::string& path,
                          bool add_unchecked = true,
                          ListFileKinds kinds = ListFileKinds::kRegularOnly);

}  // namespace duplora::RFTSFSO
