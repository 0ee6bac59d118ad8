/*
 * For each source, splits the path at the separator, resolves the folder names lexically, keeps
 * the deepest preserve-count levels as a prefix and joins destination, prefix and file name. With
 * the duplicate option, a destination already planned is renamed with a counter until it is new.
 * Each item is the source, kRawSeparator and the destination.
 */
#include "support/literal_plan.h"

#include "copy/preserve_count.h"
#include "fs/path_helpers.h"

namespace duplora::testing {

std::vector<std::string> LiteralCorrelateListviews(const Copy::PlanInputs& in) {
  const char sep = Separator(in.style);
  std::vector<std::string> raw;
  if (in.sources.empty() || in.destinations.empty())
    return raw;
  std::vector<std::string> used;
  if (in.duplicate_option)
    used.push_back("");
  for (const auto& src : in.sources) {
    std::vector<std::string> c;
    std::size_t start = 0;
    for (;;) {
      const auto at = src.find(sep, start);
      c.push_back(src.substr(start, at == std::string::npos ? at : at - start));
      if (at == std::string::npos)
        break;
      start = at + 1;
    }
    // c[0] is the text before the first separator and c[n] the file name; "/a/b/f.txt" gives c =
    // "", "a", "b", "f.txt", n = 3 and levels a, b.
    const std::size_t n = c.size() - 1;
    // The folder names c1 .. cN-1 resolved lexically: "." goes, ".." takes the last name
    // before it away with the empty names after that one, or goes when there is none.
    std::vector<std::string> levels;
    for (std::size_t m = 1; m < n; ++m) {
      if (c[m] == ".")
        continue;
      // Levels a, "" then ".": the empty name is passed over, a is taken away, and levels end
      // empty.
      if (c[m] == "..") {
        std::size_t named = levels.size();
        while (named > 0 && levels[named - 1].empty())
          --named;
        if (named > 0)
          levels.resize(named - 1);
        continue;
      }
      levels.push_back(c[m]);
    }
    std::string prefix(1, sep);
    int kept = 0;
    // Starting from the deepest level, levels a, b with preserve "1" give the prefix "/b/", and
    // with "0" just "/".
    for (std::size_t m = levels.size(); m >= 1; --m) {
      if (Copy::LeadingNumber(in.preserve_text) == kept)
        break;
      prefix = std::string(1, sep) + levels[m - 1] + prefix;
      ++kept;
    }
    for (const auto& dst : in.destinations) {
      std::string folder;
      // A Windows destination that opens with two separators is joined by hand, with one trailing
      // separator dropped, instead of through RemoveDoubleBackslashes.
      if (in.style == PathStyle::Windows && dst.size() >= 2 && dst[0] == sep && dst[1] == sep) {
        folder = dst;
        if (folder.back() == sep)
          folder.pop_back();
        folder += prefix;
      } else {
        folder = Main::RemoveDoubleBackslashes(dst + prefix, in.style);
      }
      std::string name = Main::GetFileName(src, in.style);
      // The counter starts at 1, so the first clash gives "f2.txt" for "f.txt"; the name is
      // rebuilt from the source's name each time, so a second clash gives "f3.txt".
      if (in.duplicate_option) {
        int counter = 1;
        for (;;) {
          bool found = false;
          const std::string candidate = folder + name;
          for (const auto& u : used) {
            if (u == candidate) {
              found = true;
              break;
            }
          }
          if (!found)
            break;
          ++counter;
          const std::string file_name = Main::GetFileName(src, in.style);
          name = Main::RemoveExtension(file_name) + std::to_string(counter) + "." +
                 Main::GetExtension(file_name);
        }
        used.push_back(folder + name);
      }
      raw.push_back(src + Copy::kRawSeparator + folder + name);
    }
  }
  return raw;
}

}  // namespace duplora::testing
