/*
 * Helpers for the fault tests, built on two pieces. Snapshot walks a tree with Names and lstat
 * into a map keyed by relative path; TemporaryFilesBelow, SnapshotChanges and OpenToOthers all
 * read such maps. RunInChild forks, runs the work in the child and reads its answer back through a
 * pipe under a deadline. The mount helpers change the mount table, so a child calls PrivateMounts
 * before them. RunItems splits each summary item and copies it, gathering outcomes and reported
 * failures into one PlanRun.
 */
#include "support/fault_tools.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string_view>

#include "copy/copy_plan.h"
#include "copy/temporary_file.h"
#include "core/errors.h"
#include "fs/file_descriptor.h"
#include "support/temp_dir.h"

namespace duplora::testing {

namespace {

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// A failing readlink gives the empty text instead of a negative size.
std::string LinkTarget(const std::string& path) {
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
  target.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return target;
}

// Uses lstat, so a link to a folder is recorded as 'l' and never descended, which keeps link loops
// from recursing. An entry that vanishes between the listing and lstat is skipped.
void SnapshotInto(const std::string& root, const std::string& relative, TreeSnapshot& out) {
  const std::string folder = relative.empty() ? root : root + "/" + relative;
  for (const auto& name : Names(folder)) {
    const std::string rel = Join(relative, name);
    const std::string full = root + "/" + rel;
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0)
      continue;
    TreeEntry entry;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the type
    // bits, so a mode change shows in the comparison.
    entry.mode = st.st_mode & 07777;
    if (S_ISREG(st.st_mode)) {
      entry.type = 'f';
      entry.content = ReadFile(full);
    } else if (S_ISDIR(st.st_mode)) {
      entry.type = 'd';
    } else if (S_ISLNK(st.st_mode)) {
      entry.type = 'l';
      entry.content = LinkTarget(full);
    } else if (S_ISFIFO(st.st_mode)) {
      entry.type = 'p';
    } else if (S_ISSOCK(st.st_mode)) {
      entry.type = 's';
    } else {
      entry.type = 'o';
    }
    out[rel] = entry;
    if (entry.type == 'd')
      SnapshotInto(root, rel, out);
  }
}

}  // namespace

TreeSnapshot Snapshot(const std::string& root) {
  TreeSnapshot out;
  SnapshotInto(root, "", out);
  return out;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..")
        names.push_back(name);
    }
    ::closedir(dir);
  }
  // readdir gives no fixed order, so sorting makes listings and walks repeat across runs.
  std::sort(names.begin(), names.end());
  return names;
}

// Only the last path component is tested, and the map's order yields the relative paths already
// sorted.
std::vector<std::string> TemporaryFilesBelow(const std::string& root) {
  std::vector<std::string> found;
  for (const auto& [relative, entry] : Snapshot(root)) {
    const auto slash = relative.rfind('/');
    const std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    if (Copy::IsCopyTemporaryName(name))
      found.push_back(relative);
  }
  return found;
}

// Reads the process's fd links under /proc; a link counts when it starts with folder + "/#", ends
// with " (deleted)" and has no later slash, so files in subfolders are not counted. A process that
// has ended has no fd folder, so Names gives nothing and the count is 0.
std::size_t UnnamedFilesIn(const std::string& folder, pid_t pid) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  const std::string unnamed = folder + "/#";
  std::size_t found = 0;
  for (const auto& fd : Names(fds)) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink((fds + "/" + fd).c_str(), target, sizeof target - 1);
    if (n <= 0)
      continue;
    const std::string_view link(target, static_cast<std::size_t>(n));
    if (link.starts_with(unnamed) && link.ends_with(" (deleted)") &&
        link.find('/', unnamed.size()) == std::string_view::npos) {
      ++found;
    }
  }
  return found;
}

// Stops at the first folder with a named temporary or an unnamed file.
bool CopyUnderWay(const std::vector<std::string>& folders, pid_t pid) {
  for (const auto& folder : folders) {
    for (const auto& name : Names(folder)) {
      if (Copy::IsCopyTemporaryName(name))
        return true;
    }
    if (UnnamedFilesIn(folder, pid) > 0)
      return true;
  }
  return false;
}

bool NamedTemporariesOnly() {
  return !Copy::UnnamedTemporariesWanted();
}

// The pipe is O_CLOEXEC so programs the work may exec do not inherit it.
ChildResult RunInChild(const std::function<std::string()>& work, int timeout_seconds) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  FileDescriptor read_end(pipe_fds[0]);
  FileDescriptor write_end(pipe_fds[1]);
  const pid_t pid = ::fork();
  if (pid < 0)
    throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child drops its read end, so the only read end is the parent's.
    read_end.reset();
    std::string answer;
    try {
      answer = work();
    } catch (const std::exception& e) {
      // An exception becomes the answer text, so the parent sees it instead of an empty output.
      answer = std::string("exception: ") + e.what();
    }
    std::size_t done = 0;
    while (done < answer.size()) {
      const ssize_t n = ::write(write_end.get(), answer.data() + done, answer.size() - done);
      // On a write error the child stops and the parent gets a partial answer.
      if (n <= 0)
        break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  // With its own write end closed, the parent's read returns 0 at end of file once the child's
  // write end is gone.
  write_end.reset();
  ChildResult result;
  // Read the answer while waiting, so a large one cannot block the child; give up at the
  // deadline and kill the child.
  timespec start{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  ::fcntl(read_end.get(), F_SETFL, O_NONBLOCK);
  char buffer[65536];
  for (;;) {
    // On a non-blocking pipe, 0 (end of file) and -1 (nothing yet) both fall through to the exit
    // check below.
    const ssize_t n = ::read(read_end.get(), buffer, sizeof buffer);
    if (n > 0) {
      result.output.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // What the child wrote after the last read and before it ended.
      for (ssize_t rest; (rest = ::read(read_end.get(), buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(rest));
      result.exited = WIFEXITED(status);
      // status stays -1 and signal is set only when a signal ended the child.
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      break;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Compares whole seconds, so the wait can run nearly one second past timeout_seconds.
    if (now.tv_sec - start.tv_sec >= timeout_seconds) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.timed_out = true;
      result.signal = SIGKILL;
      break;
    }
    ::usleep(2000);
  }
  return result;
}

// setgroups must come first because it needs root, and setgid before setuid because after setuid
// the process can no longer change its group; the final geteuid check confirms the switch.
bool BecomeUnprivileged() {
  if (::geteuid() != 0)
    return true;
  constexpr uid_t kNobody = 65534;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
         ::geteuid() == kNobody;
}

// The new mount namespace is made private recursively so that mounts made later do not spread to
// the parent's mounts.
std::string PrivateMounts() {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return SystemErrorText(errno);
  }
  return {};
}

// tmpfs with 4 inodes, one taken by its root folder. Each O_EXCL create uses one more until
// ENOSPC, which counts as success; any other error is answered. Each descriptor closes at the end
// of its iteration.
std::string MountWithoutInodes(const std::string& folder) {
  if (::mount("duplora-full", folder.c_str(), "tmpfs", 0, "size=1m,nr_inodes=4,mode=0777") != 0)
    return SystemErrorText(errno);
  // Empty files use up what the root folder left.
  for (int i = 0; i < 64; ++i) {
    const std::string path = folder + "/used-" + std::to_string(i);
    const FileDescriptor fd(::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644));
    if (!fd)
      return errno == ENOSPC ? std::string() : SystemErrorText(errno);
  }
  return "the inodes did not run out";
}

// A bind mount takes the read-only flag only through a second remount.
std::string MountReadOnly(const std::string& folder) {
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    return SystemErrorText(errno);
  }
  return {};
}

// kReadOnlyFolder needs no mounts; kNoInodes and kReadOnlyMount both go through PrivateMounts
// first, and any other value gets the read-only mount.
std::string MakeFolderFault(FolderFault fault, const std::string& folder) {
  if (fault == FolderFault::kReadOnlyFolder)
    return ::chmod(folder.c_str(), 0555) == 0 ? std::string() : SystemErrorText(errno);
  std::string refused = PrivateMounts();
  if (refused.empty()) {
    refused = fault == FolderFault::kNoInodes ? MountWithoutInodes(folder) : MountReadOnly(folder);
  }
  return refused;
}

// The map holds each path once and gives the lines in path order; entries compare by type, content
// and mode.
std::string SnapshotChanges(const TreeSnapshot& before, const TreeSnapshot& after) {
  std::map<std::string, std::string> changes;
  for (const auto& [path, entry] : before) {
    const auto now = after.find(path);
    if (now == after.end())
      changes[path] = "lost ";
    else if (!(now->second == entry))
      changes[path] = "changed ";
  }
  for (const auto& [path, entry] : after) {
    if (before.count(path) == 0)
      changes[path] = "made ";
  }
  std::string text;
  for (const auto& [path, change] : changes)
    text += change + path + "\n";
  return text;
}

// Root is changed first and links, fifos and sockets are left as they are.
void OpenToOthers(const std::string& root) {
  ::chmod(root.c_str(), 0755);
  for (const auto& [relative, entry] : Snapshot(root)) {
    const std::string full = root + "/" + relative;
    if (entry.type == 'd')
      ::chmod(full.c_str(), 0755);
    else if (entry.type == 'f')
      ::chmod(full.c_str(), 0644);
  }
}

InEmptyWorkingFolder::InEmptyWorkingFolder() {
  char saved[PATH_MAX];
  // Falls back to "/" when getcwd fails, so the destructor still has somewhere to go back to.
  saved_ = ::getcwd(saved, sizeof saved) != nullptr ? saved : "/";
  EXPECT_EQ(::chdir(folder_.path().c_str()), 0);
}

InEmptyWorkingFolder::~InEmptyWorkingFolder() {
  // Goes back before folder_ is destroyed, since members are destroyed after this body, so the
  // folder removed is not the working folder.
  EXPECT_EQ(::chdir(saved_.c_str()), 0);
  EXPECT_EQ(Names(folder_.path()), std::vector<std::string>{}) << "written in the working folder";
}

// The hooks capture run by reference; a report keeps only its text, and its stage is dropped.
PlanRun RunItems(const std::vector<std::string>& item_texts,
                 const std::function<void(std::size_t)>& before_item, const Copy::CopyYield& yield,
                 const Copy::SummarySplits* splits) {
  PlanRun run;
  Copy::ItemHooks hooks;
  hooks.yield = yield;
  hooks.report = [&](Copy::ItemStage, const std::string& text) { run.reports.push_back(text); };
  hooks.folder_missing = [&](const std::string& folder) {
    run.reports.push_back("missing folder " + folder);
  };
  for (std::size_t k = 0; k < item_texts.size(); ++k) {
    // Runs before item k is split, so a test can change the tree between items.
    if (before_item)
      before_item(k);
    // With no splits the default iterator is never compared, since the item is then split the
    // plain way.
    const auto split = splits != nullptr ? splits->find(k) : Copy::SummarySplits::const_iterator{};
    const Copy::PlannedCopy item = splits != nullptr && split != splits->end()
                                       ? Copy::SplitSummaryItem(item_texts[k], split->second)
                                       : Copy::SplitSummaryItem(item_texts[k]);
    run.outcomes.push_back(Copy::CopyPlannedItem(item, hooks));
  }
  return run;
}

// Always builds the items in Posix style.
std::vector<std::string> PlanItems(const std::vector<std::string>& sources,
                                   const std::vector<std::string>& destinations,
                                   const std::string& preserve, bool duplicate) {
  return Copy::SummaryItems({sources, destinations, preserve, duplicate, PathStyle::Posix});
}

std::string OutcomeLines(const PlanRun& run) {
  std::string text;
  for (const auto& outcome : run.outcomes)
    text += outcome.copied ? "ok\n" : "failed: " + outcome.reason + "\n";
  return text;
}

}  // namespace duplora::testing
