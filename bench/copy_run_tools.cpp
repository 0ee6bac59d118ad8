#include "copy_run_tools.h"

#include <sys/stat.h>

#include <cstdio>

#include "copy/copy_item.h"
#include "copy/copy_plan.h"

namespace duplora::copybench {

namespace {

std::vector<std::string> SummaryItems(const Job& job,
                                      const std::vector<std::string>& destinations) {
  auto items =
      Copy::CorrelateListviews({job.sources, destinations, job.preserve, false, PathStyle::Posix});
  Copy::RawItemsToSummaryItems(items);
  return items;
}

}  // namespace

std::string ParentOf(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

Tool EngineTool() {
  return {"engine", "engine", [](const Job& job, const std::vector<std::string>& destinations) {
            const auto items = SummaryItems(job, destinations);
            std::size_t failures = 0;
            Copy::ItemHooks hooks;
            hooks.yield = [] {};
            const Measure m = Time([&] {
              for (const auto& text : items) {
                if (!Copy::CopyPlannedItem(Copy::SplitSummaryItem(text), hooks).copied)
                  ++failures;
              }
            });
            if (failures > 0)
              std::printf("  ! engine: %zu items not copied\n", failures);
            return m;
          }};
}

Tool CpTool() {
  return {"cp -pR", "cp", [](const Job& job, const std::vector<std::string>& destinations) {
            std::vector<std::string> argv = {
                "/bin/sh", "-c",
                "src=$1; shift; for d in \"$@\"; do cp -pR \"$src\"/. \"$d\" || exit 1; done", "sh",
                job.source_root};
            argv.insert(argv.end(), destinations.begin(), destinations.end());
            int status = 0;
            const Measure m = Time([&] { status = Run(argv); });
            if (status != 0)
              std::printf("  ! cp loop exited with %d\n", status);
            return m;
          }};
}

std::string CheckCopies(const Job& job, const std::vector<std::string>& destinations) {
  std::size_t missing = 0;
  for (const auto& text : SummaryItems(job, destinations)) {
    const Copy::PlannedCopy item = Copy::SplitSummaryItem(text);
    struct stat a, b;
    if (stat(item.source.c_str(), &a) != 0 || stat(item.destination.c_str(), &b) != 0 ||
        a.st_size != b.st_size || a.st_mtim.tv_nsec != b.st_mtim.tv_nsec) {
      ++missing;
    }
  }
  return missing == 0 ? std::string()
                      : std::to_string(missing) + " planned files missing or different";
}

}  // namespace duplora::copybench
