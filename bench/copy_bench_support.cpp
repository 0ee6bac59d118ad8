/*
 * Wall time comes from the monotonic clock and CPU time from getrusage, covering this process and
 * the children it has waited for. Time combines the two around a piece of work, and Median turns
 * many such runs into one figure. Commands are started with posix_spawnp and waited for, run
 * folders come from mkdtemp, and a statfs check tells whether a path is a tmpfs with enough room.
 * Peak memory and load average are read from /proc.
 */
#include "copy_bench_support.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace duplora::copybench {

namespace {

double Seconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
}

double UsageCpu(int who) {
  rusage ru{};
  getrusage(who, &ru);
  return Seconds(ru.ru_utime) + Seconds(ru.ru_stime);
}

}  // namespace

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

double SelfCpu() {
  return UsageCpu(RUSAGE_SELF);
}
double ChildrenCpu() {
  return UsageCpu(RUSAGE_CHILDREN);
}

Measure Time(const std::function<void()>& work) {
  // Children count only once reaped, so a command run inside work must be waited for before cpu1
  // is read; a child still running when work returns adds nothing.
  const double cpu0 = SelfCpu() + ChildrenCpu();
  const double t0 = Now();
  work();
  const double t1 = Now();
  const double cpu1 = SelfCpu() + ChildrenCpu();
  return {t1 - t0, cpu1 - cpu0};
}

// An empty list gives 0 instead of indexing; sorted {1, 2, 3, 5} has even n = 4 and gives (2 + 3)
// / 2 = 2.5.
double Median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Wall and CPU medians are taken separately, so the pair may come from two different runs.
Measure Median(const std::vector<Measure>& runs) {
  std::vector<double> wall, cpu;
  for (const auto& r : runs) {
    wall.push_back(r.wall);
    cpu.push_back(r.cpu);
  }
  return {Median(wall), Median(cpu)};
}

double PeakMemoryMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    // VmHWM is given in kB: "VmHWM:   204800 kB" gives stod 204800 (leading spaces skipped, " kB"
    // ignored), which is 200 MiB.
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

int Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // A failed spawn answers 127, and a child that did not exit normally (for example, killed by a
  // signal) answers 128.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
    return 127;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int Shell(const std::string& command) {
  return Run({"/bin/sh", "-c", command});
}

std::string MakeRunFolder(const std::string& label) {
  const char* tmp = getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return MakeRunFolder(label, tmp && *tmp ? tmp : "/var/tmp");
}

std::string MakeRunFolder(const std::string& label, const std::string& parent) {
  // mkdtemp overwrites the XXXXXX in place, so pattern ends up holding the new folder's path.
  std::string pattern = parent + "/duplora-" + label + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error(pattern + ": " + std::strerror(errno));
  return pattern;
}

std::string TmpfsProblem(const std::string& path, unsigned long long bytes) {
  struct statfs fs {};
  if (statfs(path.c_str(), &fs) != 0)
    return path + ": " + std::strerror(errno);
  if (fs.f_type != TMPFS_MAGIC)
    return path + " is not a tmpfs";
  // The room free to unprivileged users; 1000 blocks of 4096 bytes is 4096000 bytes, and the >> 20
  // below rounds this down to 3 MiB.
  const unsigned long long room =
      static_cast<unsigned long long>(fs.f_bavail) * static_cast<unsigned long long>(fs.f_bsize);
  if (room < bytes) {
    return path + " has " + std::to_string(room >> 20) + " MiB free, " +
           std::to_string(bytes >> 20) + " MiB needed";
  }
  return {};
}

void MakeDirs(const std::string& path) {
  if (Run({"mkdir", "-p", path}) != 0)
    throw std::runtime_error("mkdir failed: " + path);
}

void SyncDisks() {
  sync();
}

std::string Ratio(double value, double reference) {
  char text[32];
  // A reference of 0 prints 0.00x instead of dividing by it.
  snprintf(text, sizeof text, "%.2fx", reference > 0 ? value / reference : 0.0);
  return text;
}

}  // namespace duplora::copybench
