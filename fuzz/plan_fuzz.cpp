// The plan builder on any lists and levels text: the fast build gives what the literal
// one gives, the summary items are the raw items turned, each item is taken apart into
// its own source and planned destination, and no kept level is "." or "..".
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "copy/copy_item.h"
#include "copy/copy_plan.h"
#include "copy/preserve_count.h"
#include "fuzz_check.h"
#include "support/literal_plan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace duplora;
  FuzzedDataProvider in(data, size);
  const bool duplicate = in.ConsumeBool();
  const PathStyle style = in.ConsumeBool() ? PathStyle::Windows : PathStyle::Posix;
  std::vector<std::string> sources(in.ConsumeIntegralInRange<std::size_t>(0, 8));
  std::vector<std::string> destinations(in.ConsumeIntegralInRange<std::size_t>(0, 4));
  const std::string preserve = in.ConsumeRandomLengthString(24);
  for (auto& source : sources)
    source = in.ConsumeRandomLengthString(64);
  for (auto& destination : destinations)
    destination = in.ConsumeRandomLengthString(64);

  const Copy::PlanInputs inputs{sources, destinations, preserve, duplicate, style};
  std::vector<std::string> raw = Copy::CorrelateListviews(inputs);
  FUZZ_REQUIRE(raw.size() == sources.size() * destinations.size());
  FUZZ_REQUIRE(raw == testing::LiteralCorrelateListviews(inputs));
  Copy::RawItemsToSummaryItems(inputs, raw);
  Copy::SummarySplits splits;
  const std::vector<std::string> items = Copy::SummaryItems(inputs, &splits);
  FUZZ_REQUIRE(items == raw);

  // Every item is taken apart into its own source and planned destination, whatever the
  // names hold, and no kept level is "." or "..".
  const std::vector<Copy::PlannedCopy> pairs = Copy::PlannedCopies(inputs);
  FUZZ_REQUIRE(pairs.size() == items.size());
  const char sep = Separator(style);
  for (std::size_t k = 0; k < items.size(); ++k) {
    const auto split = splits.find(k);
    const Copy::PlannedCopy planned = split == splits.end()
                                          ? Copy::SplitSummaryItem(items[k])
                                          : Copy::SplitSummaryItem(items[k], split->second);
    FUZZ_REQUIRE(planned.source == sources[k / destinations.size()]);
    FUZZ_REQUIRE(planned.source == pairs[k].source);
    FUZZ_REQUIRE(planned.destination == pairs[k].destination);
    FUZZ_REQUIRE(planned.source + Copy::kWillBeCopiedTo + planned.destination == items[k]);
    const std::string prefix = Copy::LevelPrefix(planned.source, 1e9, style);
    for (const char* dots : {".", ".."}) {
      const std::string level = std::string(1, sep) + dots + sep;
      FUZZ_REQUIRE(prefix.find(level) == std::string::npos);
    }
  }

  // The levels text reading never fails and agrees with itself.
  const double value = Copy::LeadingNumber(preserve);
  if (Copy::IsNumericText(preserve))
    FUZZ_REQUIRE(value == value);  // a number, never NaN
  return 0;
}
