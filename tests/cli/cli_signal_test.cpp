// duplora-cli stopped on the way: ended by SIGINT, SIGTERM or SIGHUP it removes the
// temporaries of its copies and ends by the same signal; what a SIGKILL leaves, of every
// kind, goes with the next run into that folder, and nothing of another user or of a live
// copy goes with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "copy/copy_file.h"
#include "copy/folder_copy.h"
#include "copy/temporary_file.h"
#include "fs/file_descriptor.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

namespace duplora::testing {
namespace {

using Lines = std::vector<std::string>;
constexpr std::size_t kMiB = 1u << 20;
constexpr uid_t kNobody = 65534;

// The status a shell shows for a child's wait status.
int ShellStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts duplora-cli and sends it the signal as soon as a copy is under way in one of the
// folders. A run that ends first is started again a few times. Answers the wait status,
// or -1 when every run ended before the signal.
int SignalMidCopy(const Lines& args, const Lines& folders, int sig) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int pid = StartCli(args);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool ended = false;
    while (!testing::CopyUnderWay(folders, pid) &&
           !(ended = ::waitpid(pid, &status, WNOHANG) == pid) &&
           std::chrono::steady_clock::now() < deadline) {
    }
    if (ended)
      continue;
    ::kill(pid, sig);
    ::waitpid(pid, &status, 0);
    return status;
  }
  return -1;
}

struct BigCopy {
  TempDir tmp;
  std::size_t size = 64 * kMiB + 7;
  std::string source;
  Lines folders;
  Lines args;

  BigCopy() {
    source = WritePatternFile(tmp.MakeDir("src") + "/big.bin", size, 5);
    args = {"-j", "3", "-s", source};
    for (const char* folder : {"d1", "d2", "d3"}) {
      WritePatternFile(tmp.MakeDir(folder) + "/big.bin", 3 * kMiB, 6);
      tmp.Write(std::string(folder) + "/other.txt", "not in the plan");
      folders.push_back(tmp / folder);
      args.push_back("-d");
      args.push_back(tmp / folder);
    }
  }

  // Every destination holds the old file or the new one whole, the rest is as it was.
  void ExpectWholeFiles() const {
    for (const auto& folder : folders) {
      const std::string copy = folder + "/big.bin";
      EXPECT_TRUE(HoldsPattern(copy, 3 * kMiB, 6) || HoldsPattern(copy, size, 5))
          << copy << " is a mix";
      EXPECT_EQ(ReadFile(folder + "/other.txt"), "not in the plan");
    }
    EXPECT_TRUE(HoldsPattern(source, size, 5));
    EXPECT_EQ(Names(tmp / "src"), Lines{"big.bin"});
  }
};

TEST(CliSignals, EachRemovesTheTemporariesAndEndsTheRunWithItsStatus) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const BigCopy copy;

    const int status = SignalMidCopy(copy.args, copy.folders, sig);

    ASSERT_NE(status, -1) << "every run ended before the signal";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "wait status " << status;
    EXPECT_EQ(ShellStatus(status), 128 + sig);
    EXPECT_EQ(TemporaryFilesBelow(copy.tmp.path()), Lines{});
    for (const auto& folder : copy.folders)
      EXPECT_EQ(Names(folder), (Lines{"big.bin", "other.txt"}));
    copy.ExpectWholeFiles();
  }
}

TEST(CliSignals, AHangUpIgnoredAtTheStartStaysIgnored) {
  const BigCopy copy;

  // As under nohup: the ignored signal passes on to the program.
  const auto child = RunInChild([&] {
    ::signal(SIGHUP, SIG_IGN);
    return std::to_string(SignalMidCopy(copy.args, copy.folders, SIGHUP));
  });

  ASSERT_TRUE(child.exited);
  ASSERT_NE(child.output, "-1") << "every run ended before the signal";
  EXPECT_EQ(ShellStatus(std::stoi(child.output)), 0);
  for (const auto& folder : copy.folders)
    EXPECT_TRUE(HoldsPattern(folder + "/big.bin", copy.size, 5));
  EXPECT_EQ(TemporaryFilesBelow(copy.tmp.path()), Lines{});
  copy.ExpectWholeFiles();
}

// Runs work in a child that the work kills with SIGKILL, and says whether it was. The
// child's copies fill named temporaries, which is what a killed copy can leave.
bool KilledAfter(const std::function<void()>& work) {
  const auto child = RunInChild([&] {
    Copy::SetUnnamedTemporariesWanted(false);
    work();
    return std::string("not killed");
  });
  return child.signal == SIGKILL;
}

// Leaves in d (and in d/sub) what killed runs of this user leave, of every kind, next to
// what a live copy holds, and answers a description of what the next runs (with `jobs`
// copies at once) got wrong, empty when nothing.
std::string LeftoversAndTheNextRuns(const TempDir& tmp, const std::string& jobs) {
  const std::string d = tmp / "d";
  const auto folder_fd = [](const std::string& folder) {
    return FileDescriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  };
  std::string wrong;
  const auto expect = [&](bool ok, const std::string& what) {
    if (!ok)
      wrong += what + "\n";
  };
  // A folder copy killed in the middle of a file in the subfolder (first, since a folder
  // copy clears the folders it copies into).
  expect(KilledAfter([&] {
           Copy::CopyFolderContents(tmp / "src/tree", d, Copy::SourceFolders::Of(tmp / "src/tree"),
                                    false, [] { ::raise(SIGKILL); });
         }),
         "the folder copy was not killed");
  // A file copy killed half way, and one killed before it wrote a byte.
  expect(KilledAfter([&] {
           Copy::CopyFileChecked(tmp / "src/big.bin", d + "/big.bin", false,
                                 [] { ::raise(SIGKILL); });
         }),
         "the big copy was not killed");
  expect(KilledAfter([&] {
           std::string name;
           const FileDescriptor fd = Copy::CreateTemporaryFor(folder_fd(d).get(), "gone", name);
           ::raise(SIGKILL);
         }),
         "the empty temporary was not killed");
  // A folder copy killed between making a link and renaming it, in the folder and in the
  // subfolder.
  for (const std::string& folder : {d, d + "/sub"}) {
    expect(KilledAfter([&] {
             std::string lock;
             const FileDescriptor fd =
                 Copy::CreateLinkTemporaryFor(folder_fd(folder).get(), "to-a", "a.txt", lock);
             ::raise(SIGKILL);
           }),
           "the link copy was not killed");
  }
  // A link temporary without its lock file, as earlier versions left them.
  expect(::symlink("a.txt", (d + "/.duplora-0ld11nk0").c_str()) == 0, "no lone link");
  const std::string theirs = Copy::DerivedTemporaryName("theirs", 0);
  Lines killed;
  for (const auto& name : TemporaryFilesBelow(d)) {
    if (name != theirs && name != "sub/" + theirs)
      killed.push_back(name);
  }
  expect(killed.size() == 8, "not the leftovers expected: " + std::to_string(killed.size()));

  // A live copy's temporary file and link temporary.
  std::string live_file;
  const FileDescriptor live_fd = Copy::CreateTemporaryFor(folder_fd(d).get(), "live", live_file);
  std::string live_lock;
  const FileDescriptor live_link_fd =
      Copy::CreateLinkTemporaryFor(folder_fd(d).get(), "live-link", "x", live_lock);
  expect(live_fd && live_link_fd, "no live temporaries");
  auto before = Snapshot(tmp.path());

  // The next run into d copies other files than the killed ones: the leftovers in d go,
  // those in d/sub stay, since nothing goes there.
  Lines kept = {"d/" + live_file, "d/" + live_lock, "d/" + Copy::LinkTemporaryName(live_lock),
                "d/" + theirs, "d/sub/" + theirs};
  Lines kept_and_below = kept;
  for (const auto& name : killed) {
    if (name.starts_with("sub/"))
      kept_and_below.push_back("d/" + name);
  }
  std::sort(kept.begin(), kept.end());
  std::sort(kept_and_below.begin(), kept_and_below.end());
  expect(kept_and_below.size() == kept.size() + 3, "not three leftovers in d/sub");
  const CliResult files =
      RunCli({"-j", jobs, "-s", tmp / "src/a.txt", "-s", tmp / "src/b.txt", "-d", d});
  expect(files.status == 0, "the run of files failed: " + files.err);
  expect(TemporaryFilesBelow(tmp.path()) == kept_and_below, "the run of files left leftovers");
  // A folder copy into d clears d/sub too, where the tree's files land.
  const CliResult folder = RunCli({"-j", jobs, "-s", tmp / "src/tree", "-d", d});
  expect(folder.status == 0, "the folder run failed: " + folder.err);
  expect(TemporaryFilesBelow(tmp.path()) == kept,
         "temporaries left are not the live ones and the other user's");
  // Nothing but the killed runs' leftovers and the planned files changed.
  auto after = Snapshot(tmp.path());
  for (const auto& name : killed)
    before.erase("d/" + name);
  for (const char* planned : {"d/a.txt", "d/b.txt", "d/sub/deep.bin", "d/to-a"}) {
    before.erase(planned);
    after.erase(planned);
  }
  expect(after == before, "something outside the plan changed");
  expect(ReadFile(d + "/a.txt") == "a" && ReadFile(d + "/b.txt") == "b", "a file was not copied");
  expect(HoldsPattern(d + "/sub/deep.bin", 9 * kMiB, 8), "deep.bin was not copied");
  struct stat st {};
  expect(::lstat((d + "/to-a").c_str(), &st) == 0 && S_ISLNK(st.st_mode), "to-a is not a link");
  return wrong;
}

// The sources, the destination folder and the other user's leftovers, in d and d/sub.
void Prepare(const TempDir& tmp, uid_t other) {
  tmp.Write("src/a.txt", "a");
  tmp.Write("src/b.txt", "b");
  WritePatternFile(tmp.MakeDir("src/tree/sub") + "/deep.bin", 9 * kMiB, 8);
  ::symlink("a.txt", (tmp / "src/tree/to-a").c_str());
  WritePatternFile(tmp / "src/big.bin", 20 * kMiB, 7);
  tmp.MakeDir("d/sub");
  OpenToOthers(tmp.path());
  ::chmod((tmp / "d").c_str(), 0777);
  ::chmod((tmp / "d/sub").c_str(), 0777);
  for (const std::string folder : {"d", "d/sub"}) {
    const std::string theirs =
        tmp.Write(folder + "/" + Copy::DerivedTemporaryName("theirs", 0), "their temporary");
    ::chmod(theirs.c_str(), 0600);
    ::chown(theirs.c_str(), other, other);
  }
}

TEST(CliSignals, WhatKilledRunsLeftGoesWithTheNextRunIntoTheFolder) {
  for (const std::string jobs : {"1", "2"}) {
    SCOPED_TRACE("jobs " + jobs);
    {
      SCOPED_TRACE("as root");
      TempDir tmp;
      Prepare(tmp, kNobody);
      EXPECT_EQ(LeftoversAndTheNextRuns(tmp, jobs), "");
    }
    {
      SCOPED_TRACE("as an unprivileged user");
      TempDir tmp;
      Prepare(tmp, 0);
      const auto child = RunInChild([&] {
        if (!BecomeUnprivileged())
          return std::string("cannot drop privileges");
        return LeftoversAndTheNextRuns(tmp, jobs);
      });
      EXPECT_TRUE(child.exited);
      EXPECT_EQ(child.output, "");
    }
  }
}

}  // namespace
}  // namespace duplora::testing
