/*
 * Turns each walk-observer event into a line in events instead of showing anything, so a test can
 * compare the whole list of warnings, unlisted folders and rule exclusions in order.
 */
#include "support/walk_recorder.h"

namespace duplora::testing {

void WalkRecorder::Warning(Ui&, const std::string& folder, const std::exception& failure,
                           int label) {
  events.push_back("warning " + std::to_string(label) + " " + folder + ": " + failure.what());
}

void WalkRecorder::NotListed(const std::string& folder, const std::exception& failure) {
  events.push_back("not listed " + folder + ": " + failure.what());
}

void WalkRecorder::LeftOutByRule(const std::string& folder, AddFolder::LeftOut reason) {
  events.push_back("left out " + folder + ": " + RuleName(reason));
}

bool WalkRecorder::GoOnAfter(const std::string& folder, const std::exception& failure) {
  events.push_back("files not listed " + folder + ": " + failure.what());
  // The walk is told to go on or stop by a field the test sets before the walk, after the event is
  // recorded either way.
  return go_on;
}

std::string RuleName(AddFolder::LeftOut reason) {
  using AddFolder::LeftOut;
  switch (reason) {
    case LeftOut::kNotUtf8:
      return "not UTF-8";
    case LeftOut::kControlCharacter:
      return "control character";
    case LeftOut::kQuestionMark:
      return "question mark";
    case LeftOut::kNameTooLong:
      return "name too long";
    case LeftOut::kPathTooLong:
      return "path too long";
  }
  // Reached only for a value outside the listed enumerators, which the switch returns nothing for.
  return "unknown rule";
}

}  // namespace duplora::testing
