#include "copy/copy_plan.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "copy/preserve_count.h"
#include "fs/path_helpers.h"

namespace duplora::Copy {

namespace {

// The destinations planned so far in one build, for the duplicate option. The search
// answers what a scan through every earlier destination would: the first free number.
class UsedDestinations {
 public:
  explicit UsedDestinations(std::size_t expected) {
    used_.reserve(expected + 1);
    next_.reserve(expected);
    used_.insert(std::string());  // the list starts with one empty text
  }

  // The planned name for a file name in a planned folder; the planned path is recorded.
  // Numbers that were found taken for the same folder and file name stay taken (the set
  // only grows), so the search goes on from where the previous one for that pair ended.
  std::string Claim(const std::string& folder, const std::string& file_name) {
    std::string candidate = folder + file_name;
    if (used_.insert(candidate).second)
      return file_name;

    std::string key = folder;
    key += '\0';
    key += file_name;
    auto [it, inserted] = next_.try_emplace(std::move(key), 1);
    long long counter = it->second;
    const std::string stem = Main::RemoveExtension(file_name);
    const std::string extension = Main::GetExtension(file_name);
    std::string name;
    for (;;) {
      ++counter;
      name = stem + std::to_string(counter) + "." + extension;
      candidate.assign(folder).append(name);
      if (used_.insert(candidate).second)
        break;
    }
    it->second = counter;
    return name;
  }

 private:
  std::unordered_set<std::string> used_;
  // The last number handed out for a (folder, file name) pair.
  std::unordered_map<std::string, long long> next_;
};

}  // namespace

std::string LevelPrefix(const std::string& source, double preserve, PathStyle style) {
  const char sep = Separator(style);
  // The components c1 .. cN-1 between the first and the last separator.
  const auto first = source.find(sep);
  const auto last = source.rfind(sep);
  std::string prefix(1, sep);
  if (first == std::string::npos || first == last)
    return prefix;
  std::vector<std::string_view> folders;
  std::string_view view(source);
  std::size_t start = first + 1;
  while (start <= last) {
    const auto at = view.find(sep, start);
    folders.push_back(view.substr(start, at - start));
    start = at + 1;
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

std::vector<std::string> CorrelateListviews(const PlanInputs& in) {
  std::vector<std::string> raw;
  if (in.sources.empty() || in.destinations.empty())
    return raw;
  const std::size_t pairs = in.sources.size() * in.destinations.size();
  raw.reserve(pairs);
  const double preserve = LeadingNumber(in.preserve_text);
  const std::size_t separator_length = std::strlen(kRawSeparator);
  std::unique_ptr<UsedDestinations> used;
  if (in.duplicate_option)
    used = std::make_unique<UsedDestinations>(pairs);

  std::vector<std::string> folders(in.destinations.size());
  for (const auto& source : in.sources) {
    const std::string prefix = LevelPrefix(source, preserve, in.style);
    const std::string file_name = Main::GetFileName(source, in.style);
    for (std::size_t d = 0; d < in.destinations.size(); ++d) {
      const std::string folder = PlannedFolder(in.destinations[d], prefix, in.style);
      const std::string name = used ? used->Claim(folder, file_name) : file_name;
      std::string item;
      item.reserve(source.size() + separator_length + folder.size() + name.size());
      item.append(source).append(kRawSeparator).append(folder).append(name);
      raw.push_back(std::move(item));
    }
  }
  return raw;
}

void RawItemsToSummaryItems(std::vector<std::string>& items) {
  const std::string_view from(kRawSeparator);
  const std::string_view to(kWillBeCopiedTo);
  for (auto& item : items) {
    auto at = item.find(from);
    if (at == std::string::npos)
      continue;
    std::string out;
    out.reserve(item.size() + to.size() - from.size());
    std::size_t start = 0;
    while (at != std::string::npos) {
      out.append(item, start, at - start).append(to);
      start = at + from.size();
      at = item.find(from, start);
    }
    out.append(item, start);
    item = std::move(out);
  }
}

std::string SummaryText(const std::vector<std::string>& items) {
  std::size_t size = 0;
  for (const auto& item : items)
    size += item.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& item : items)
    text.append(item).append("\r\n");
  return text;
}

}  // namespace duplora::Copy
