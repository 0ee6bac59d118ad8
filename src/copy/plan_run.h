#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "copy/copy_item.h"

// Carrying out a whole plan, up to a given number of items at once, with the outcome a
// run in plan order would have.
namespace duplora::Copy {

struct PlanRunHooks {
  // On the calling thread, in plan order, as soon as an item and every item before it
  // are done.
  std::function<void(std::size_t index, const ItemOutcome& outcome)> done;
  // On the calling thread, about ten times a second or more often while the run works.
  std::function<void()> tick;
  // On the thread that copies: after every kCopyChunkBytes moved for an item, and when the
  // item ends.
  std::function<void(std::size_t index)> chunk;
  std::function<void(std::size_t index, const ItemOutcome& outcome)> finished;
  // What every copy makes sure of before it takes its place.
  CopyChecks checks;
  // On the thread that copies: a copy of the item starts or ends reading back.
  std::function<void(std::size_t index, bool reading_back)> reading_back;
};

// Copies every planned item with CopyPlannedItem, each destination folder cleared of
// abandoned temporaries before the first copy into it. With jobs above 1, items run on
// that many threads at once, as far as the order of copy_order.h allows: items that touch
// the same entries (the same destination, or one's destination the other's source) keep
// plan order, and an item that cannot be judged runs alone. Answers the number of items
// not copied.
std::size_t RunPlannedCopies(const std::vector<PlannedCopy>& items, unsigned jobs,
                             const PlanRunHooks& hooks);

}  // namespace duplora::Copy
