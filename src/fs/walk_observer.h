#pragma once

#include <exception>
#include <string>

#include "fs/folder_name_rules.h"

namespace duplora {
class Ui;
}

namespace duplora::AddFolder {

// What a folder walk tells its caller about the folders it cannot take in. The default is
// the window's way: a warning box for each failure the walk has no rule for, nothing for
// the rest. The command line derives from it to name every such folder on a terminal.
class WalkObserver {
 public:
  virtual ~WalkObserver() = default;

  // A step failed before the walk's first listing at a level (`label` names the step; the
  // folder is empty when the failure concerns no single folder); the walk resumes after
  // it. Shows the walk's warning box.
  virtual void Warning(Ui& ui, const std::string& folder, const std::exception& failure, int label);
  // The folder could not be opened or listed; the walk's listing rule takes it out of its
  // collection (refused or vanished) or keeps it without the folders below it.
  virtual void NotListed(const std::string& folder, const std::exception& failure);
  // The walk leaves a folder out, or does not go below it, by one of its rules.
  virtual void LeftOutByRule(const std::string& folder, LeftOut reason);
  // The files of one folder of a tree could not be listed. True goes on with the next
  // folder; false (the window's way) lets the failure end the listing of the tree.
  virtual bool GoOnAfter(const std::string& folder, const std::exception& failure);

  // The window's way.
  static WalkObserver& Default();
};

}  // namespace duplora::AddFolder
