// Files and folders dropped on the source list from a file manager: a file is listed as it
// is, a folder with every file of its tree; the summary is rebuilt once, after the last.
#include <QMimeData>

#include "core/error_trap.h"
#include "jobs/dropped_paths_job.h"
#include "window/dropped_paths.h"
#include "window/form1.h"
#include "window/handler_steps.h"
#include "window/path_list_view.h"

namespace duplora {

bool Form1::ListView1_OLEDragOver(const QMimeData& data) {
  return !DroppedLocalPaths(data).empty();
}

void Form1::ListView1_OLEDragDrop(const QMimeData& data) {
  DropOnSourceList(DroppedLocalPaths(data));
}

void Form1::DropOnSourceList(std::vector<std::string> paths) {
  namespace step = Steps::ListView1_OLEDragDrop;
  // A folder that cannot be listed is reported and the drop goes on with the next path.
  ErrorTrap trap = Trap("ListView1_OLEDragDrop");
  std::vector<std::string> files;  // dropped files waiting to be appended, in drop order
  for (std::string& path : paths) {
    if (!Jobs::IsDroppedFolder(path)) {
      // Listed as it is, even where it cannot be examined.
      files.push_back(std::move(path));
      continue;
    }
    list_view1_->AppendMany(std::move(files));
    files.clear();
    trap.Step(step::kAddTreeFiles, [&] { AddFolderTreeFiles(path, Jobs::kDroppedFolderPattern); });
  }
  list_view1_->AppendMany(std::move(files));
  trap.Step(step::kRebuildSummary, [&] { CorrelateListviewsWrapper(); });
}

}  // namespace duplora
