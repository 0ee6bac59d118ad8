/*
 * Builds the benchmark jobs: a source tree, its files relative to the source root, and the
 * destination folders. It also builds tools that turn a job and its destinations into a timed
 * command line: a cp -pR loop, the same loop followed by diff, and duplora-cli reading a
 * NUL-separated list file. Afterwards CheckCopies compares each file below each destination with
 * its source by size and modification time. A folder-item job lands one level deeper, under the
 * source folder's name, and wants its destinations made beforehand; Destinations and CheckCopies
 * both follow these job fields.
 */
#include "copy_run_tools.h"

#include <sys/stat.h>

#include <cstdio>

#include "support/tree_maker.h"

namespace duplora::copybench {

namespace {

// Runs a tool's command line, timed.
Measure TimeCommand(const std::string& name, const std::vector<std::string>& argv) {
  int status = 0;
  // A non-zero status is only printed; the measure is kept either way.
  const Measure m = Time([&] { status = Run(argv); });
  if (status != 0)
    std::printf("  ! %s exited with %d\n", name.c_str(), status);
  return m;
}

Tool CommandTool(const std::string& name, const std::string& folder, Tool::Command command) {
  Tool tool{name, folder, {}, command};
  // name and command are captured by value, so the returned Tool keeps working after this call's
  // arguments are gone.
  tool.run = [name, command](const Job& job, const std::vector<std::string>& destinations) {
    return TimeCommand(name, command(job, destinations));
  };
  return tool;
}

// Drops root and the following slash, e.g. root "/t/src" turns "/t/src/f03/a" into "f03/a"; every
// path must start with root plus "/".
std::vector<std::string> RelativeTo(const std::string& root, std::vector<std::string> paths) {
  for (auto& path : paths)
    path.erase(0, root.size() + 1);
  return paths;
}

}  // namespace

Job MakeSmallJob(const std::string& root) {
  Job job{"2000 x 4 KiB, file items", root + "/src", {}, "1", {}, ""};
  // 20 folders of 100 files of 4096 bytes make the 2000 files of the job's name, each folder with
  // its own seed.
  for (int f = 0; f < 20; ++f) {
    char folder[32];
    // "%02d" gives /f00 to /f19.
    std::snprintf(folder, sizeof folder, "/f%02d", f);
    MakeDirs(job.source_root + folder);
    for (auto& path : testing::MakeFiles(job.source_root + folder, 100, 4096,
                                         static_cast<std::uint32_t>(f * 1000)))
      job.sources.push_back(std::move(path));
  }
  job.files = RelativeTo(job.source_root, job.sources);
  return job;
}

Job AsFolderItem(const Job& job, const std::string& name) {
  Job item = job;
  item.name = name;
  // The source root with a trailing slash, handed over as one entry.
  item.sources = {job.source_root + "/"};
  item.preserve = "1";
  // The last path component with its slash, e.g. ".../small/src" gives "/src", under which
  // CheckCopies looks for tools that copy as planned.
  item.landing = job.source_root.substr(job.source_root.rfind('/'));
  item.made_destinations = true;
  return item;
}

Job MakeLargeJob(const std::string& root, std::size_t mib) {
  Job job{"4 x " + std::to_string(mib) + " MiB", root + "/src", {}, "0", {}, ""};
  MakeDirs(job.source_root);
  // Four files of mib << 20 bytes each; 128 gives 134217728 bytes per file.
  job.sources = testing::MakeFiles(job.source_root, 4, mib << 20, 77);
  job.files = RelativeTo(job.source_root, job.sources);
  return job;
}

std::vector<std::string> Destinations(const Job& job, const std::string& root) {
  std::vector<std::string> out;
  for (int d = 1; d <= kDestinationCount; ++d) {
    out.push_back(root + "/d" + std::to_string(d));
    // Only folder-item jobs get their destinations made here; otherwise d1 to dN are left absent.
    if (job.made_destinations)
      MakeDirs(out.back());
  }
  return out;
}

std::string ParentOf(const std::string& path) {
  // A path without a slash comes back whole, since rfind answers npos.
  return path.substr(0, path.rfind('/'));
}

Tool CpTool() {
  Tool tool =
      CommandTool("cp -pR", "cp", [](const Job& job, const std::vector<std::string>& destinations) {
        // "sh" becomes $0 and the source root $1; after the shift, "$@" is the destinations, and
        // the first failing cp ends the loop with status 1.
        std::vector<std::string> argv = {
            "/bin/sh", "-c",
            "src=$1; shift; for d in \"$@\"; do cp -pR \"$src\"/. \"$d\" || exit 1; done", "sh",
            job.source_root};
        argv.insert(argv.end(), destinations.begin(), destinations.end());
        return argv;
      });
  // cp copies the contents of src/. straight into each destination, so CheckCopies must not add
  // the landing folder for it.
  tool.as_planned = false;
  return tool;
}

Tool CpCompareTool() {
  Tool tool = CommandTool("cp -pR + diff -r", "cpdiff",
                          [](const Job& job, const std::vector<std::string>& destinations) {
                            // Each destination is compared right after its copy; any difference or
                            // failure exits with 1.
                            std::vector<std::string> argv = {
                                "/bin/sh", "-c",
                                "src=$1; shift; for d in \"$@\"; do cp -pR \"$src\"/. "
                                "\"$d\" && diff -rq \"$src\" \"$d\" || exit 1; done",
                                "sh", job.source_root};
                            argv.insert(argv.end(), destinations.begin(), destinations.end());
                            return argv;
                          });
  tool.as_planned = false;
  return tool;
}

Tool CliTool(const std::string& name, const std::string& folder,
             const std::vector<std::string>& extra) {
  return CommandTool(name, folder,
                     [extra](const Job& job, const std::vector<std::string>& destinations) {
                       // The sources come as a list file, as a script would hand them over.
                       const std::string list = ParentOf(job.source_root) + "/sources.list";
                       // Each path is written with its terminating NUL (size() + 1 bytes), to
                       // match -0; the file is rewritten on every call.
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
                       return argv;
                     });
}

std::string CheckCopies(const Job& job, const std::vector<std::string>& destinations,
                        bool as_planned) {
  std::size_t missing = 0;
  for (const auto& destination : destinations) {
    // For tools that copy as planned, the landing is inserted, e.g. "d1" plus "/src" gives
    // "d1/src/".
    const std::string below = destination + (as_planned ? job.landing : "") + "/";
    for (const auto& file : job.files) {
      struct stat a, b;
      // A pair counts as bad when either stat fails or the size, mtime seconds or mtime
      // nanoseconds differ; contents are not compared.
      if (stat((job.source_root + "/" + file).c_str(), &a) != 0 ||
          stat((below + file).c_str(), &b) != 0 || a.st_size != b.st_size ||
          a.st_mtim.tv_sec != b.st_mtim.tv_sec || a.st_mtim.tv_nsec != b.st_mtim.tv_nsec) {
        ++missing;
      }
    }
  }
  // Empty means every copy matched; 3 bad pairs give "3 copies missing or different".
  return missing == 0 ? std::string() : std::to_string(missing) + " copies missing or different";
}

}  // namespace duplora::copybench
