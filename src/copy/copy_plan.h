#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fs/path_style.h"

// The copy plan: one planned copy per (source, destination) pair.
namespace duplora::Copy {

// Holds source and planned destination apart inside a raw item while the plan is built.
inline constexpr const char* kRawSeparator = "|agksdfjmySEPERATZZZ|";
// Joins source and planned destination in a summary item.
inline constexpr const char* kWillBeCopiedTo = " will be copied to ";

// One planned copy: a source entry and its planned destination.
struct PlannedCopy {
  std::string source;
  std::string destination;
};

// The inputs of one build of the plan.
struct PlanInputs {
  const std::vector<std::string>& sources;  // file paths, or folder paths ending with a separator
  const std::vector<std::string>&
      destinations;               // folder paths, with or without a trailing separator
  std::string preserve_text;      // the levels box text, read by LeadingNumber
  bool duplicate_option = false;  // rename a planned destination seen before
  PathStyle style = kNativePathStyle;
};

// The raw items of the plan, source-major: source + kRawSeparator + planned destination.
// A planned destination is the destination folder, the last folder names of the source
// (as many as the preserve text asks) and the source's file name, renamed to name2.ext,
// name3.ext... when the duplicate option is on and the same path was planned earlier in
// this build. The duplicate search uses a hash set, so a build takes time in proportion
// to the number of pairs, with results equal to a search through every earlier one.
std::vector<std::string> CorrelateListviews(const PlanInputs& inputs);

// The level prefix of a source: a separator, the kept folder names each followed by a
// separator. A preserve value that is not a whole number from 0 up keeps every folder name.
// The folder names are those between the first and the last separator after "." and ".."
// are resolved lexically: "." is dropped, ".." cancels the folder name before it, and a
// ".." with none before it is dropped too, so no kept level is "." or ".." and a planned
// destination always lies below its destination folder.
std::string LevelPrefix(const std::string& source, double preserve, PathStyle style);

// The planned folder for a destination entry and a level prefix; it ends with a separator.
std::string PlannedFolder(const std::string& destination, const std::string& level_prefix,
                          PathStyle style);

// Where the source part of a summary item ends, by item index (from 0), for the items
// whose text holds kWillBeCopiedTo more than once because a name holds it.
using SummarySplits = std::unordered_map<std::size_t, std::size_t>;

// The summary item texts of the plan, source + kWillBeCopiedTo + planned destination,
// every name with its own bytes: the raw items after RawItemsToSummaryItems, made without
// the raw step. With `splits`, the items that a split at the first kWillBeCopiedTo would
// take apart wrongly are recorded there, so that the run copies each pair as planned
// (SplitSummaryItem with the source length).
std::vector<std::string> SummaryItems(const PlanInputs& inputs, SummarySplits* splits = nullptr);
// The same into items, whose texts are overwritten in place (their memory reused) and
// which ends up with one text per pair.
void SummaryItems(const PlanInputs& inputs, std::vector<std::string>& items,
                  SummarySplits* splits = nullptr);

// The summary of a plan in one text, as the window shows it: every item text followed by
// CR LF, where each item starts, and the splits of the items that a split at the first
// kWillBeCopiedTo would take apart wrongly. One text instead of a string per item: a plan
// of a million items takes half the memory and no allocation per item.
struct Summary {
  std::string text;
  std::vector<std::size_t> starts;
  SummarySplits splits;

  std::size_t Count() const { return starts.size(); }
  // The text of item k (from 0), without its CR LF.
  std::string_view Item(std::size_t k) const {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
    return std::string_view(text).substr(starts[k], end - 2 - starts[k]);
  }
};

// Builds the summary of the plan into `summary`, whose memory is reused; the same items
// as SummaryItems. Should the build fail, the summary is left empty.
void BuildSummary(const PlanInputs& inputs, Summary& summary);

// Hands each summary item text to `item` in plan order, keeping none of them (a printed
// plan needs no more than the item at hand).
void ForEachSummaryItem(const PlanInputs& inputs,
                        const std::function<void(std::string_view item)>& item);

// The pairs of the plan, in the order of its items: each source entry exactly as given and
// its planned destination, held apart, so a path that holds " will be copied to" itself is
// carried out as planned.
std::vector<PlannedCopy> PlannedCopies(const PlanInputs& inputs);

// Turns the raw items of the plan of `inputs` into summary item texts in place: the
// kRawSeparator that the plan put after each item's source becomes kWillBeCopiedTo, and a
// name that holds the separator's text keeps it. Throws the error EINVAL for items that
// are not that plan's.
void RawItemsToSummaryItems(const PlanInputs& inputs, std::vector<std::string>& items);

// The summary text: every item text followed by CR LF.
std::string SummaryText(const std::vector<std::string>& items);
// The same into text, whose memory is reused.
void SummaryText(const std::vector<std::string>& items, std::string& text);

}  // namespace duplora::Copy
