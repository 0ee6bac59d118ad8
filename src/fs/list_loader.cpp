#include "fs/list_loader.h"

#include <sys/stat.h>

#include <iterator>

#include "core/messages.h"
#include "core/ui.h"
#include "fs/path_helpers.h"
#include "fs/text_list_reader.h"

namespace duplora::RFTSFSO {

namespace {

// The box for a list that cannot be taken, or nullptr. A look before opening, so that the
// window says plainly what is wrong; the reader checks the file it opens all the same.
const char* Refusal(const std::string& path, ListFileKinds kinds) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return Text::kFileNotFound;
  if (kinds == ListFileKinds::kRegularOnly && !S_ISREG(st.st_mode))
    return Text::kListNotARegularFile;
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxListFileSize)
    return Text::kListTooLarge;
  return nullptr;
}

}  // namespace

void LoadListFromTextFile(Ui& ui, std::vector<std::string>& list, const std::string& path,
                          bool add_unchecked, ListFileKinds kinds) {
  if (const char* refusal = Refusal(path, kinds)) {
    ui.MsgBox(refusal, MsgBoxStyle::kOkOnly);
    return;
  }
  // Lines made only of spaces are left out by the reader; a tab is text.
  std::vector<std::string> lines = ReadTextFileLines(path, true, kinds);
  if (!add_unchecked) {
    std::erase_if(lines, [](const std::string& line) { return !Main::FileExists(line); });
  }
  if (list.empty()) {
    // The usual case, a fresh list the window then takes in bulk.
    list = std::move(lines);
    return;
  }
  list.insert(list.end(), std::make_move_iterator(lines.begin()),
              std::make_move_iterator(lines.end()));
}

}  // namespace duplora::RFTSFSO
