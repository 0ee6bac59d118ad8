#pragma once

#include <cstddef>
#include <string>

#include "copy/copy_item.h"
#include "copy/copy_plan.h"

namespace duplora {

// What the window keeps of the plan beside the summary's texts: where the source part ends
// in the items whose names hold the joining text, rebuilt with the summary list, so that
// "Start Copying" takes each item apart where the plan put it.
class SummaryPlan {
 public:
  Copy::SummarySplits& splits() { return splits_; }
  void Clear() { splits_.clear(); }

  // The planned copy of the summary item at `index` (from 0) whose text is `item_text`,
  // read from the summary as it stands now: the record belongs to one rebuild, so a text
  // read before an event pass may meet the record of another.
  Copy::PlannedCopy Planned(std::size_t index, const std::string& item_text) const {
    const auto split = splits_.find(index);
    return split == splits_.end() ? Copy::SplitSummaryItem(item_text)
                                  : Copy::SplitSummaryItem(item_text, split->second);
  }

 private:
  Copy::SummarySplits splits_;
};

}  // namespace duplora
