// Large sources that the page cache does not hold: is reading each source once for all of
// its destinations worth it? Before every timed run the caches are dropped (root only),
// then 4 large files go into 5 new folders by duplora-cli (default jobs and one job), by a
// `cp -pR` loop, and by a sketch that reads each source once and writes every destination
// from the same buffer. The sketch is kept here as the measured alternative: the program
// itself copies one item at a time with copy_file_range.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_result.h"
#include "copy_bench_support.h"
#include "copy_run_tools.h"
#include "fs/file_descriptor.h"
#include "support/temp_dir.h"

using namespace duplora;
using namespace duplora::copybench;

namespace {

bool DropCaches() {
  ::sync();
  std::ofstream out("/proc/sys/vm/drop_caches");
  out << "3\n";
  out.flush();
  return static_cast<bool>(out);
}

// Reads each source once in large pieces and writes every piece to all destinations:
// temporary files renamed into place, permission bits and times kept, as the program does.
bool ReadOnceCopy(const Job& job, const std::vector<std::string>& destinations) {
  constexpr std::size_t kPiece = 8u << 20;
  std::vector<char> buffer(kPiece);
  for (const auto& d : destinations)
    MakeDirs(d);
  for (const auto& source : job.sources) {
    const FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (!in || ::fstat(in.get(), &st) != 0)
      return false;
    const std::string name = source.substr(source.rfind('/') + 1);
    std::vector<FileDescriptor> outs;
    std::vector<std::string> temporaries;
    for (const auto& d : destinations) {
      temporaries.push_back(d + "/.read-once-" + name);
      outs.emplace_back(
          ::open(temporaries.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
      if (!outs.back())
        return false;
    }
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    for (;;) {
      const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
      if (got < 0)
        return false;
      if (got == 0)
        break;
      for (const auto& out : outs) {
        for (ssize_t done = 0; done < got;) {
          const ssize_t put =
              ::write(out.get(), buffer.data() + done, static_cast<std::size_t>(got - done));
          if (put <= 0)
            return false;
          done += put;
        }
      }
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    for (std::size_t i = 0; i < outs.size(); ++i) {
      ::fchmod(outs[i].get(), st.st_mode & 0777);
      ::futimens(outs[i].get(), times);
      outs[i].reset();
      if (::rename(temporaries[i].c_str(), (destinations[i] + "/" + name).c_str()) != 0)
        return false;
    }
  }
  return true;
}

Tool ReadOnceTool() {
  return {"read once", "once", [](const Job& job, const std::vector<std::string>& destinations) {
            bool ok = true;
            const Measure m = Time([&] { ok = ReadOnceCopy(job, destinations); });
            if (!ok)
              std::printf("  ! read once: %s\n", std::strerror(errno));
            return m;
          }};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  std::size_t mib = 128;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (a == "--large-mib" && i + 1 < argc)
      mib = std::strtoul(argv[++i], nullptr, 10);
    else {
      std::fprintf(stderr, "usage: %s [--runs N] [--large-mib N]\n", argv[0]);
      return 2;
    }
  }
  if (!DropCaches()) {
    std::printf("Cold read benchmark skipped: the caches cannot be dropped (needs root).\n");
    return 0;
  }
  const std::string root = MakeRunFolder("cold-read");
  std::printf("Load average at the start: %s\n", LoadAverage().c_str());
  const Job job = MakeLargeJob(root + "/large", mib);
  const std::vector<Tool> tools = {
      CliTool("cli", "cli", {}), CliTool("cli -j1", "cli1", {"-j", "1"}), CpTool(), ReadOnceTool()};
  std::map<std::string, std::vector<Measure>> results;
  for (int r = 0; r < runs; ++r) {
    for (std::size_t t = 0; t < tools.size(); ++t) {
      const Tool& tool = tools[(t + static_cast<std::size_t>(r)) % tools.size()];
      const std::string run_root = root + "/runs/r" + std::to_string(r) + "-" + tool.folder;
      MakeDirs(run_root);
      std::vector<std::string> destinations;
      for (int d = 1; d <= 5; ++d)
        destinations.push_back(run_root + "/d" + std::to_string(d));
      DropCaches();
      results[tool.name].push_back(tool.run(job, destinations));
      const std::string problem = CheckCopies(job, destinations);
      if (!problem.empty())
        std::printf("  ! %s: %s\n", tool.name.c_str(), problem.c_str());
      testing::RemoveTree(run_root);
    }
    std::fprintf(stderr, "  cold read: round %d of %d done\n", r + 1, runs);
  }
  const Measure cp = Median(results.at("cp -pR"));
  const Measure cli = Median(results.at("cli"));
  std::printf(
      "\n%s into 5 new folders, caches dropped before each run (median of %d; wall s, "
      "CPU user+sys s)\n",
      job.name.c_str(), runs);
  for (const auto& tool : tools) {
    const Measure m = Median(results.at(tool.name));
    std::printf("  %-10s wall %8.3f  cpu %8.3f   wall %s cp  %s cli  cpu %s cp\n",
                tool.name.c_str(), m.wall, m.cpu, Ratio(m.wall, cp.wall).c_str(),
                Ratio(m.wall, cli.wall).c_str(), Ratio(m.cpu, cp.cpu).c_str());
    bench::PrintResult("cold read", job.name + " cold, " + tool.name + " wall", m.wall, "s",
                       "cp -pR", cp.wall, tool.name.rfind("cli", 0) == 0 ? 1.05 : 0);
  }
  std::printf("Load average at the end: %s\n", LoadAverage().c_str());
  std::fflush(stdout);
  testing::RemoveTree(root);
  return 0;
}
