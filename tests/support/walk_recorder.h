#pragma once

#include <string>
#include <vector>

#include "fs/walk_observer.h"

namespace duplora::testing {

// Records what a folder walk tells its observer, one line per event, and shows no box:
//   "warning LABEL FOLDER: TEXT", "not listed FOLDER: TEXT",
//   "left out FOLDER: RULE" (RULE as RuleName gives it), "files not listed FOLDER: TEXT".
class WalkRecorder : public AddFolder::WalkObserver {
 public:
  bool go_on = true;  // the answer to GoOnAfter
  std::vector<std::string> events;

  void Warning(Ui& ui, const std::string& folder, const std::exception& failure,
               int label) override;
  void NotListed(const std::string& folder, const std::exception& failure) override;
  void LeftOutByRule(const std::string& folder, AddFolder::LeftOut reason) override;
  bool GoOnAfter(const std::string& folder, const std::exception& failure) override;
};

// "not UTF-8", "control character", "question mark", "name too long", "path too long".
std::string RuleName(AddFolder::LeftOut reason);

}  // namespace duplora::testing
