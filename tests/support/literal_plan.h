#pragma once

#include <string>
#include <vector>

#include "copy/copy_plan.h"

namespace duplora::testing {

// The copy plan built step by step the slow way: the duplicate search looks through every
// destination planned before, so a build takes time in proportion to the square of the
// number of pairs. The fast build must give the same items; the benchmark times both.
std::vector<std::string> LiteralCorrelateListviews(const Copy::PlanInputs& inputs);

}  // namespace duplora::testing
