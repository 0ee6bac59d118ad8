#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "fs/walk_observer.h"

namespace duplora::Cli {

// What a walk of -f or -t leaves out, on stderr instead of the window's boxes: a warning
// "duplora-cli: FOLDER: warning: ..." for each folder its rules leave out, and
// "duplora-cli: FOLDER: REASON" once for each folder that cannot be opened or listed.
class WalkReport : public AddFolder::WalkObserver {
 public:
  // The folder the walk starts from, named for a failure that concerns no single folder;
  // quiet: no warnings.
  explicit WalkReport(std::string start, bool quiet = false)
      : start_(std::move(start)), quiet_(quiet) {}

  void Warning(Ui& ui, const std::string& folder, const std::exception& failure,
               int label) override;
  void NotListed(const std::string& folder, const std::exception& failure) override;
  void LeftOutByRule(const std::string& folder, AddFolder::LeftOut reason) override;
  bool GoOnAfter(const std::string& folder, const std::exception& failure) override;

  // How many folders could not be opened or listed.
  std::size_t failures() const { return failed_.size(); }

 private:
  void Failed(const std::string& folder, const std::string& reason);

  std::string start_;
  bool quiet_;
  std::set<std::string> failed_;
};

}  // namespace duplora::Cli
