#include "fs/list_loader.h"

#include "fs/messages.h"
#include "fs/path_helpers.h"
#include "fs/text_list_reader.h"
#include "fs/ui.h"

namespace duplora::RFTSFSO {

void LoadListFromTextFile(Ui& ui, std::vector<std::string>& list, const std::string& path,
                          bool add_unchecked) {
  if (!Main::FileExists(path)) {
    ui.MsgBox(Text::kFileNotFound, MsgBoxStyle::kOkOnly);
    return;
  }
  std::vector<std::string> lines = ReadTextFileLines(path);
  for (auto& line : lines) {
    if (line.find_first_not_of(' ') == std::string::npos)
      continue;
    if (add_unchecked || Main::FileExists(line))
      list.push_back(std::move(line));
  }
}

}  // namespace duplora::RFTSFSO
