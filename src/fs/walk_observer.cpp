/*
 * Gives a folder walk the window's behaviour. Only Warning shows anything: a box built from the
 * failure text and the step label. The other reports are dropped, and GoOnAfter stops the tree's
 * listing.
 */
#include "fs/walk_observer.h"

#include "core/error_trap.h"
#include "core/messages.h"
#include "core/ui.h"

namespace duplora::AddFolder {

void WalkObserver::Warning(Ui& ui, const std::string&, const std::exception& failure, int label) {
  ui.MsgBox(ErrorTrapText(failure.what(), Text::kWalkTrapPrefix, "AddFolder",
                          "GetSubDirectories2016", label),
            MsgBoxStyle::kExclamation);
}

void WalkObserver::NotListed(const std::string&, const std::exception&) {}

void WalkObserver::LeftOutByRule(const std::string&, LeftOut) {}

bool WalkObserver::GoOnAfter(const std::string&, const std::exception&) {
  return false;
}

WalkObserver& WalkObserver::Default() {
  // One shared instance, made on first use.
  static WalkObserver window;
  return window;
}

}  // namespace duplora::AddFolder
