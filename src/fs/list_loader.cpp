#include "fs/list_loader.h"

#include <iterator>

#include "core/messages.h"
#include "core/ui.h"
#include "fs/path_helpers.h"
#include "fs/text_list_reader.h"

namespace duplora::RFTSFSO {

void LoadListFromTextFile(Ui& ui, std::vector<std::string>& list, const std::string& path,
                          bool add_unchecked) {
  if (!Main::FileExists(path)) {
    ui.MsgBox(Text::kFileNotFound, MsgBoxStyle::kOkOnly);
    return;
  }
  // Lines made only of spaces are left out by the reader; a tab is text.
  std::vector<std::string> lines = ReadTextFileLines(path, true);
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
