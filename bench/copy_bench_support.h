#pragma once

#include <functional>
#include <string>
#include <vector>

// Small helpers the copy benchmarks share: clocks, medians, run folders, shell commands
// with their CPU time.
namespace duplora::copybench {

// One timed run: wall time and CPU time (user + system), in seconds.
struct Measure {
  double wall = 0;
  double cpu = 0;
};

double Now();          // monotonic seconds
double SelfCpu();      // user + system of this process
double ChildrenCpu();  // user + system of the waited-for children
// Times work done in this process (and any children it waits for).
Measure Time(const std::function<void()>& work);

double Median(std::vector<double> values);
Measure Median(const std::vector<Measure>& runs);

// Peak resident memory of this process in MiB (VmHWM).
double PeakMemoryMiB();

// The system's load averages (/proc/loadavg), to read figures taken on a shared machine.
std::string LoadAverage();

// Runs a command line through /bin/sh and answers its exit status.
int Shell(const std::string& command);
// Runs argv (no shell around it) and answers its exit status.
int Run(const std::vector<std::string>& argv);

// A new folder under the temporary folder, kept after the program unless removed. Without
// TMPDIR it is /var/tmp, not /tmp: the copies are to be timed on a disk, and /tmp is often
// held in memory.
std::string MakeRunFolder(const std::string& label);
// The same below parent.
std::string MakeRunFolder(const std::string& label, const std::string& parent);
// Empty when path lies on a tmpfs with at least `bytes` free; else why it is no such place.
std::string TmpfsProblem(const std::string& path, unsigned long long bytes);
void MakeDirs(const std::string& path);
// Flushes dirty pages so every timed run starts from the same state.
void SyncDisks();

// Prints "label: value" lines with a ratio beside a reference.
std::string Ratio(double value, double reference);

}  // namespace duplora::copybench
