#include "copy/copy_plan.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>
#include <string_view>

#include "copy/preserve_count.h"
#include "copy/used_destinations.h"
#include "core/errors.h"
#include "fs/path_helpers.h"

namespace duplora::Copy {

std::string LevelPrefix(const std::string& source, double preserve, PathStyle style) {
  const char sep = Separator(style);
  // The components c1 .. cN-1 between the first and the last separator.
  const auto first = source.find(sep);
  const auto last = source.rfind(sep);
  std::string prefix(1, sep);
  if (first == std::string::npos || first == last)
    return prefix;
  // The names are resolved lexically, so no kept level is "." or "..": a ".." cancels the
  // nearest folder name before it (with the empty names after that one), and one with no
  // folder name before it to cancel is no level.
  std::vector<std::string_view> folders;
  std::string_view view(source);
  std::size_t start = first + 1;
  while (start <= last) {
    const auto at = view.find(sep, start);
    const std::string_view name = view.substr(start, at - start);
    start = at + 1;
    if (name == ".")
      continue;
    if (name == "..") {
      const auto named = std::find_if(folders.rbegin(), folders.rend(),
                                      [](std::string_view folder) { return !folder.empty(); });
      if (named != folders.rend())
        folders.erase(std::prev(named.base()), folders.end());
      continue;
    }
    folders.push_back(name);
  }
  std::size_t keep = folders.size();
  for (std::size_t kept = 0; kept < folders.size(); ++kept) {
    if (preserve == static_cast<double>(kept)) {
      keep = kept;
      break;
    }
  }
  for (std::size_t i = folders.size() - keep; i < folders.size(); ++i) {
    prefix.append(folders[i]);
    prefix += sep;
  }
  return prefix;
}

std::string PlannedFolder(const std::string& destination, const std::string& level_prefix,
                          PathStyle style) {
  const char sep = Separator(style);
  const bool network = style == PathStyle::Windows && destination.size() >= 2 &&
                       destination[0] == sep && destination[1] == sep;
  if (network) {
    // A network path keeps its doubled separators; only a trailing one is dropped.
    std::string folder = destination;
    if (folder.back() == sep)
      folder.pop_back();
    return folder + level_prefix;
  }
  return Main::RemoveDoubleBackslashes(destination + level_prefix, style);
}

namespace {

// The joining text without its blanks: every further joining text in an item, even one
// that begins in the source's last characters, holds it inside an entry's own text.
constexpr std::string_view kJoinerCore = "will be copied to";

// Which destination entries hold the joiner's core: only items of those (or of sources
// that hold it) can hold the joining text elsewhere than after their source.
std::vector<bool> DestinationsHoldingJoiner(const PlanInputs& in) {
  std::vector<bool> holding;
  holding.reserve(in.destinations.size());
  for (const auto& destination : in.destinations)
    holding.push_back(destination.find(kJoinerCore) != std::string::npos);
  return holding;
}

// Whether the item's text, whose source part is split long, holds the joining text
// anywhere else than after its source.
bool SplitsElsewhere(std::string_view item, std::size_t split) {
  return item.find(kWillBeCopiedTo) != split ||
         item.find(kWillBeCopiedTo, split + 1) != std::string_view::npos;
}

// Works out every pair of the plan in order and hands source, destination index,
// planned folder and planned name to emit.
template <class Emit>
void PlanPairs(const PlanInputs& in, Emit&& emit) {
  if (in.sources.empty() || in.destinations.empty())
    return;
  const double preserve = LeadingNumber(in.preserve_text);
  std::unique_ptr<UsedDestinations> used;
  if (in.duplicate_option)
    used = std::make_unique<UsedDestinations>();
  // Sources of one folder share their level prefix and so their planned folders.
  std::string prefix;
  std::vector<std::string> folders(in.destinations.size());
  std::vector<UsedDestinations::Folder*> records(in.destinations.size());
  bool have_folders = false;
  for (const auto& source : in.sources) {
    std::string next_prefix = LevelPrefix(source, preserve, in.style);
    if (!have_folders || next_prefix != prefix) {
      prefix = std::move(next_prefix);
      for (std::size_t d = 0; d < in.destinations.size(); ++d) {
        folders[d] = PlannedFolder(in.destinations[d], prefix, in.style);
        if (used)
          records[d] = &used->ForFolder(folders[d]);
      }
      have_folders = true;
    }
    const std::string file_name = Main::GetFileName(source, in.style);
    for (std::size_t d = 0; d < in.destinations.size(); ++d) {
      const std::string& name = used ? used->Claim(*records[d], file_name) : file_name;
      emit(source, d, folders[d], name);
    }
  }
}

std::string Joined(const std::string& source, std::string_view joiner, const std::string& folder,
                   const std::string& name) {
  std::string item;
  item.reserve(source.size() + joiner.size() + folder.size() + name.size());
  item.append(source).append(joiner).append(folder).append(name);
  return item;
}

}  // namespace

std::vector<std::string> CorrelateListviews(const PlanInputs& in) {
  std::vector<std::string> raw;
  raw.reserve(in.sources.size() * in.destinations.size());
  PlanPairs(in, [&](const std::string& source, std::size_t, const std::string& folder,
                    const std::string& name) {
    raw.push_back(Joined(source, kRawSeparator, folder, name));
  });
  return raw;
}

std::vector<std::string> SummaryItems(const PlanInputs& in, SummarySplits* splits) {
  std::vector<std::string> items;
  SummaryItems(in, items, splits);
  return items;
}

void SummaryItems(const PlanInputs& in, std::vector<std::string>& items, SummarySplits* splits) {
  const std::size_t pairs = in.sources.size() * in.destinations.size();
  if (items.size() > pairs)
    items.resize(pairs);
  items.reserve(pairs);
  if (splits != nullptr)
    splits->clear();
  std::size_t next = 0;
  const auto slot = [&]() -> std::string& {
    if (next == items.size())
      items.emplace_back();
    return items[next++];
  };
  // The item holds the joining text elsewhere than after its source only when an entry
  // holds the joiner's core: a planned destination is made of a destination entry and
  // parts of the source.
  const std::vector<bool> destination_has_joiner = DestinationsHoldingJoiner(in);
  const std::string* last_source = nullptr;
  bool source_has_joiner = false;
  // Should the build fail halfway, items keeps only what this build made.
  struct KeepMade {
    std::vector<std::string>& items;
    const std::size_t& made;
    ~KeepMade() { items.resize(made); }
  } keep_made{items, next};
  PlanPairs(in, [&](const std::string& source, std::size_t d, const std::string& folder,
                    const std::string& name) {
    if (&source != last_source) {
      last_source = &source;
      source_has_joiner = source.find(kJoinerCore) != std::string::npos;
    }
    std::string& item = slot();
    item.assign(source).append(kWillBeCopiedTo).append(folder).append(name);
    const std::size_t split = source.size();
    if (splits != nullptr && (source_has_joiner || destination_has_joiner[d]) &&
        SplitsElsewhere(item, split)) {
      splits->emplace(next - 1, split);
    }
  });
}

namespace {

// No item is longer than its source three times over with its destination and the
// joining text: the planned levels and name come from the source, and a renamed name
// without an extension holds the name twice and a number.
std::size_t SummarySizeBound(const PlanInputs& in) {
  std::size_t sources = 0;
  for (const auto& source : in.sources)
    sources += 3 * source.size() + 48;
  std::size_t destinations = 0;
  for (const auto& destination : in.destinations)
    destinations += destination.size();
  return sources * in.destinations.size() + destinations * in.sources.size();
}

}  // namespace

void BuildSummary(const PlanInputs& in, Summary& summary) {
  summary.text.clear();
  summary.starts.clear();
  summary.splits.clear();
  // Pages of the text that are reserved but never written take no memory.
  summary.text.reserve(SummarySizeBound(in));
  summary.starts.reserve(in.sources.size() * in.destinations.size());
  const std::vector<bool> destination_has_joiner = DestinationsHoldingJoiner(in);
  const std::string* last_source = nullptr;
  bool source_has_joiner = false;
  try {
    PlanPairs(in, [&](const std::string& source, std::size_t d, const std::string& folder,
                      const std::string& name) {
      if (&source != last_source) {
        last_source = &source;
        source_has_joiner = source.find(kJoinerCore) != std::string::npos;
      }
      std::string& text = summary.text;
      const std::size_t start = text.size();
      summary.starts.push_back(start);
      text.append(source).append(kWillBeCopiedTo).append(folder).append(name);
      if ((source_has_joiner || destination_has_joiner[d]) &&
          SplitsElsewhere(std::string_view(text).substr(start), source.size())) {
        summary.splits.emplace(summary.starts.size() - 1, source.size());
      }
      text.append("\r\n");
    });
  } catch (...) {
    summary.text.clear();
    summary.starts.clear();
    summary.splits.clear();
    throw;
  }
}

void ForEachSummaryItem(const PlanInputs& in,
                        const std::function<void(std::string_view item)>& item) {
  std::string text;
  PlanPairs(in, [&](const std::string& source, std::size_t, const std::string& folder,
                    const std::string& name) {
    text.assign(source).append(kWillBeCopiedTo).append(folder).append(name);
    item(text);
  });
}

std::vector<PlannedCopy> PlannedCopies(const PlanInputs& in) {
  std::vector<PlannedCopy> pairs;
  pairs.reserve(in.sources.size() * in.destinations.size());
  PlanPairs(in, [&](const std::string& source, std::size_t, const std::string& folder,
                    const std::string& name) {
    std::string destination;
    destination.reserve(folder.size() + name.size());
    destination.append(folder).append(name);
    pairs.push_back({source, std::move(destination)});
  });
  return pairs;
}

void RawItemsToSummaryItems(const PlanInputs& in, std::vector<std::string>& items) {
  const std::string_view from(kRawSeparator);
  const std::string_view to(kWillBeCopiedTo);
  if (items.size() != in.sources.size() * in.destinations.size())
    throw SystemError(EINVAL);
  for (std::size_t k = 0; k < items.size(); ++k) {
    std::string& item = items[k];
    const std::size_t split = in.sources[k / in.destinations.size()].size();
    if (split > item.size() || item.compare(split, from.size(), from) != 0)
      throw SystemError(EINVAL);
    item.replace(split, from.size(), to);
  }
}

std::string SummaryText(const std::vector<std::string>& items) {
  std::string text;
  SummaryText(items, text);
  return text;
}

void SummaryText(const std::vector<std::string>& items, std::string& text) {
  std::size_t size = 0;
  for (const auto& item : items)
    size += item.size() + 2;
  text.clear();
  text.reserve(size);
  for (const auto& item : items)
    text.append(item).append("\r\n");
}

}  // namespace duplora::Copy
