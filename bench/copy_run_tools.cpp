#include "copy_run_tools.h"

#include <sys/stat.h>

#include <cstdio>

#include "copy/copy_item.h"
#include "copy/copy_plan.h"
#include "support/tree_maker.h"

namespace duplora::copybench {

namespace {

std::vector<std::string> SummaryItems(const Job& job,
                                      const std::vector<std::string>& destinations) {
  const Copy::PlanInputs inputs{job.sources, destinations, job.preserve, false, PathStyle::Posix};
  auto items = Copy::CorrelateListviews(inputs);
  Copy::RawItemsToSummaryItems(inputs, items);
  return items;
}

}  // namespace

Job MakeSmallJob(const std::string& root) {
  Job job{"2000 x 4 KiB in 20 folders", root + "/src", {}, "1", 2000ull * 4096};
  for (int f = 0; f < 20; ++f) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "/f%02d", f);
    MakeDirs(job.source_root + folder);
    for (auto& path : testing::MakeFiles(job.source_root + folder, 100, 4096,
                                         static_cast<std::uint32_t>(f * 1000)))
      job.sources.push_back(std::move(path));
  }
  return job;
}

Job MakeLargeJob(const std::string& root, std::size_t mib) {
  Job job{"4 x " + std::to_string(mib) + " MiB", root + "/src", {}, "0", 4ull * mib << 20};
  MakeDirs(job.source_root);
  job.sources = testing::MakeFiles(job.source_root, 4, mib << 20, 77);
  return job;
}

std::vector<std::string> Destinations(const std::string& root) {
  std::vector<std::string> out;
  for (int d = 1; d <= 5; ++d)
    out.push_back(root + "/d" + std::to_string(d));
  return out;
}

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

Tool CliTool(const std::string& name, const std::string& folder,
             const std::vector<std::string>& extra) {
  return {name, folder,
          [extra, name](const Job& job, const std::vector<std::string>& destinations) {
            // The sources come as a list file, as a script would hand them over.
            const std::string list = ParentOf(job.source_root) + "/sources.list";
            if (FILE* f = std::fopen(list.c_str(), "wb")) {
              for (const auto& source : job.sources)
                std::fwrite(source.c_str(), 1, source.size() + 1, f);
              std::fclose(f);
            }
            std::vector<std::string> argv = {
                DUPLORA_CLI_PATH, "--no-progress", "-0", "-S", list, "-p", job.preserve};
            argv.insert(argv.end(), extra.begin(), extra.end());
            for (const auto& d : destinations) {
              argv.push_back("-d");
              argv.push_back(d);
            }
            int status = 0;
            const Measure m = Time([&] { status = Run(argv); });
            if (status != 0)
              std::printf("  ! %s exited with %d\n", name.c_str(), status);
            return m;
          }};
}

Tool RsyncTool() {
  return {"rsync -a", "rsync", [](const Job& job, const std::vector<std::string>& destinations) {
            std::vector<std::string> argv = {
                "/bin/sh", "-c",
                "src=$1; shift; for d in \"$@\"; do rsync -a \"$src\"/ \"$d\"/ || exit 1; done",
                "sh", job.source_root};
            argv.insert(argv.end(), destinations.begin(), destinations.end());
            int status = 0;
            const Measure m = Time([&] { status = Run(argv); });
            if (status != 0)
              std::printf("  ! rsync loop exited with %d\n", status);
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
