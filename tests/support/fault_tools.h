#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "copy/copy_item.h"
#include "copy/copy_plan.h"
#include "support/temp_dir.h"

// Tools for the tests that make copies fail on purpose: snapshots of folder trees to
// check byte for byte that nothing was lost, forked children with limits or another user
// id, and a run over a plan as the window makes it.
namespace duplora::testing {

// One entry of a folder tree as lstat and a read see it.
struct TreeEntry {
  char type = '?';      // 'f' file, 'd' folder, 'l' link, 'p' fifo, 's' socket, 'o' other
  std::string content;  // a file's bytes, a link's target
  mode_t mode = 0;      // permission bits
  bool operator==(const TreeEntry&) const = default;
};
using TreeSnapshot = std::map<std::string, TreeEntry>;  // by path relative to the root

// Every entry below root (root itself not included), links not followed.
TreeSnapshot Snapshot(const std::string& root);

// The names in one folder, sorted.
std::vector<std::string> Names(const std::string& folder);

// Paths below root (relative) whose name is a temporary name of the copy.
std::vector<std::string> TemporaryFilesBelow(const std::string& root);

// How many files without a name (the copies that fill new destinations) the process holds
// open in the folder (as its path was given when the folder was opened): 0 for a process
// that has ended.
std::size_t UnnamedFilesIn(const std::string& folder, pid_t pid = ::getpid());

// True when a copy is filling a file in one of the folders: a named temporary shows there
// (names only: reading the files would let a copy come and go between two looks), or the
// process holds an unnamed file there.
bool CopyUnderWay(const std::vector<std::string>& folders, pid_t pid = ::getpid());

// True when this run's copies fill named temporaries only (the environment asks for them).
bool NamedTemporariesOnly();

// What a forked child did.
struct ChildResult {
  bool exited = false;     // it ended by itself
  int status = -1;         // its exit status when it did
  int signal = 0;          // the signal that ended it otherwise
  bool timed_out = false;  // it was still running after the time allowed and was killed
  std::string output;      // what the work answered
};

// Runs work in a forked child and hands its answer back. The child is killed after
// timeout_seconds, so nothing a test provokes can hang the suite.
ChildResult RunInChild(const std::function<std::string()>& work, int timeout_seconds = 60);

// In a child: gives up root for the unprivileged user 65534, so permission bits count.
// Answers false when that fails (a process that is not root is unprivileged already).
bool BecomeUnprivileged();

// Mount faults, for a child only: PrivateMounts first gives it mounts of its own, which end
// with it. Each answers the empty text, or the system's reason when it was refused (a
// process without the right to mount), so that a test can skip.
std::string PrivateMounts();
// A small file system on the folder, open to everybody, whose every inode is used: nothing
// more can be made in it ("No space left on device").
std::string MountWithoutInodes(const std::string& folder);
// The folder again on itself, read-only ("Read-only file system").
std::string MountReadOnly(const std::string& folder);

// Ways a folder can refuse every new entry: read-only permission bits (which stop only an
// unprivileged user), a read-only file system, a file system without free inodes.
enum class FolderFault { kReadOnlyFolder, kReadOnlyMount, kNoInodes };
// In a child: gives the folder that fault (mounts through PrivateMounts). Answers the empty
// text, or why the system refused.
std::string MakeFolderFault(FolderFault fault, const std::string& folder);

// What became of a tree between two snapshots, one line per entry in path order:
// "made PATH", "changed PATH" or "lost PATH"; empty when nothing changed.
std::string SnapshotChanges(const TreeSnapshot& before, const TreeSnapshot& after);

// Lets the unprivileged user reach and read everything below root (folders 0755, files
// 0644), the way a test prepares a tree before refusing parts of it.
void OpenToOthers(const std::string& root);

// While it lives the working folder is an empty folder of its own; the test fails when
// anything was written there.
class InEmptyWorkingFolder {
 public:
  InEmptyWorkingFolder();
  ~InEmptyWorkingFolder();
  InEmptyWorkingFolder(const InEmptyWorkingFolder&) = delete;
  InEmptyWorkingFolder& operator=(const InEmptyWorkingFolder&) = delete;

 private:
  TempDir folder_{"duplora-cwd"};
  std::string saved_;
};

// One run over planned items as the copy run makes it: each item taken apart from its
// summary text (where `splits` says, when given) and copied; `before_item` runs before
// item k (0-based) when given.
struct PlanRun {
  std::vector<Copy::ItemOutcome> outcomes;  // one per item, in order
  std::vector<std::string> reports;         // every failure the items reported on the way
};
PlanRun RunItems(const std::vector<std::string>& item_texts,
                 const std::function<void(std::size_t)>& before_item = {},
                 const Copy::CopyYield& yield = {}, const Copy::SummarySplits* splits = nullptr);

// The summary items of every source into every destination folder.
std::vector<std::string> PlanItems(const std::vector<std::string>& sources,
                                   const std::vector<std::string>& destinations,
                                   const std::string& preserve = "0", bool duplicate = false);

// The outcomes of a run as text, one line per item: "ok" or "failed: reason", so a child
// can hand them back.
std::string OutcomeLines(const PlanRun& run);

}  // namespace duplora::testing
