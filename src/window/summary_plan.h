#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "copy/copy_item.h"
#include "copy/copy_plan.h"

namespace duplora {

// The plan's summary as the window built it last: its one text, which the summary list and
// the summary text box show, and where the source part ends in the items whose names hold
// the joining text, so that "Start Copying" takes each item apart where the plan put it.
class SummaryPlan {
 public:
  void Keep(std::shared_ptr<Copy::Summary> summary) { summary_ = std::move(summary); }
  // Hands the summary over, so that the next one can be built in its memory.
  std::shared_ptr<Copy::Summary> Take() { return std::move(summary_); }

  // The planned copy of the summary item at `index` (from 0) whose text is `item_text`,
  // read from the summary as it stands now: the record belongs to one rebuild, so a text
  // read before an event pass may meet the record of another.
  Copy::PlannedCopy Planned(std::size_t index, const std::string& item_text) const {
    if (summary_) {
      const auto split = summary_->splits.find(index);
      if (split != summary_->splits.end())
        return Copy::SplitSummaryItem(item_text, split->second);
    }
    return Copy::SplitSummaryItem(item_text);
  }

 private:
  std::shared_ptr<Copy::Summary> summary_;
};

}  // namespace duplora
