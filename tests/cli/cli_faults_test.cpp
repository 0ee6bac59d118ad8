// duplora-cli meeting faults and bad input: whatever goes wrong, every source and every old
// destination stays byte for byte as it was, nothing outside the plan is written, what was
// not copied is reported on stderr, the rest is still copied, and the exit status says so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "copy/temporary_file.h"
#include "core/errors.h"
#include "core/messages.h"
#include "fs/file_descriptor.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

namespace duplora::testing {
namespace {

using Lines = std::vector<std::string>;
constexpr std::size_t kMiB = 1u << 20;

std::string Report(const std::string& destination, const std::string& reason) {
  return "duplora-cli: " + destination + ": " + reason;
}

// A run's status and stderr as one text, so a forked child can hand them back.
std::string StatusAndErr(const CliResult& result) {
  return "status " + std::to_string(result.status) + (result.timed_out ? " (hung)" : "") + "\n" +
         result.err;
}

std::string Joined(const Lines& lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + "\n";
  return text;
}

TEST(CliFaults, AFullDiskMidFileKeepsTheOldDestinationAndTheRunGoesOn) {
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("jobs ") + jobs);
    TempDir tmp;
    const std::size_t size = 12 * kMiB + 3;
    const std::string big = WritePatternFile(tmp.MakeDir("src") + "/big.bin", size, 1);
    const std::string small = tmp.Write("src/small.txt", "small");
    WritePatternFile(tmp.MakeDir("d1") + "/big.bin", kMiB, 2);
    const auto sources_before = Snapshot(tmp / "src");

    // Writes past 8 MiB fail as on a full disk: the process limit on file size, with the
    // signal it would raise ignored (both pass on to the program).
    const auto child = RunInChild([&] {
      const rlimit limit{8 * kMiB, 8 * kMiB};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::signal(SIGXFSZ, SIG_IGN);
      return StatusAndErr(
          RunCli({"-j", jobs, "-s", big, "-s", small, "-d", tmp / "d1", "-d", tmp.MakeDir("d2")}));
    });

    ASSERT_TRUE(child.exited) << child.signal;
    EXPECT_EQ(child.output, Joined({"status 1", Report(tmp / "d1/big.bin", SystemErrorText(EFBIG)),
                                    Report(tmp / "d2/big.bin", SystemErrorText(EFBIG))}));
    EXPECT_TRUE(HoldsPattern(tmp / "d1/big.bin", kMiB, 2));
    EXPECT_EQ(Names(tmp / "d2"), Lines{"small.txt"});
    EXPECT_EQ(ReadFile(tmp / "d1/small.txt"), "small");
    EXPECT_EQ(TemporaryFilesBelow(tmp.path()), Lines{});
    EXPECT_EQ(Snapshot(tmp / "src"), sources_before);
  }
}

TEST(CliFaults, RefusedFoldersAndUnreadableFilesAreReportedAndTheRestIsCopied) {
  TempDir tmp;
  const std::string a = tmp.Write("src/a.txt", "a");
  tmp.Write("src/tree/one.txt", "one");
  tmp.Write("src/tree/deep/two.txt", "two");
  const std::string locked = tmp.Write("src/tree/locked.txt", "not for others");
  ::symlink("..", (tmp / "src/tree/deep/loop").c_str());
  ::symlink("one.txt", (tmp / "src/tree/to-one").c_str());
  tmp.Write("ro/a.txt", "old a in a read-only folder");
  tmp.MakeDir("ok");
  OpenToOthers(tmp.path());
  ::chmod(locked.c_str(), 0600);
  ::chmod((tmp / "ro").c_str(), 0555);
  ::chmod((tmp / "ok").c_str(), 0777);
  const auto before = Snapshot(tmp.path());

  const auto child = RunInChild([&] {
    if (!BecomeUnprivileged())
      return std::string("cannot drop privileges");
    return StatusAndErr(
        RunCli({"-s", a, "-s", tmp / "src/tree", "-d", tmp / "ro", "-d", tmp / "ok"}));
  });

  ASSERT_TRUE(child.exited) << child.signal;
  const std::string denied = SystemErrorText(EACCES);
  // The folder's content is merged into each destination folder (no levels kept).
  EXPECT_EQ(child.output, Joined({"status 1", Report(tmp / "ro/a.txt", denied),
                                  Report(tmp / "ro/", denied), Report(tmp / "ok/", denied)}));
  auto after = Snapshot(tmp.path());
  EXPECT_EQ(after["ok/deep/loop"], (TreeEntry{'l', "..", 0777}));
  EXPECT_EQ(after["ok/to-one"].content, "one.txt");
  EXPECT_EQ(ReadFile(tmp / "ok/a.txt"), "a");
  EXPECT_EQ(ReadFile(tmp / "ok/one.txt"), "one");
  EXPECT_EQ(ReadFile(tmp / "ok/deep/two.txt"), "two");
  for (const char* copied :
       {"ok/a.txt", "ok/one.txt", "ok/deep", "ok/deep/two.txt", "ok/deep/loop", "ok/to-one"}) {
    EXPECT_EQ(after.erase(copied), 1u) << copied;
  }
  EXPECT_EQ(after, before);  // nothing else written, every source and old file as it was
  EXPECT_EQ(TemporaryFilesBelow(tmp.path()), Lines{});
}

// A folder that cannot be made is reported with the reason it could not be made: the file
// item's missing level as much as the folder item's folder.
TEST(CliFaults, AFolderThatCannotBeMadeIsReportedWithItsOwnReason) {
  struct Case {
    const char* name;
    FolderFault fault;
    bool unprivileged;
    int error;  // 0: everything is copied
  };
  const std::vector<Case> cases = {
      {"read-only folder, as root", FolderFault::kReadOnlyFolder, false, 0},
      {"read-only folder, unprivileged", FolderFault::kReadOnlyFolder, true, EACCES},
      {"read-only file system, as root", FolderFault::kReadOnlyMount, false, EROFS},
      {"read-only file system, unprivileged", FolderFault::kReadOnlyMount, true, EROFS},
      {"no inodes left, as root", FolderFault::kNoInodes, false, ENOSPC},
      {"no inodes left, unprivileged", FolderFault::kNoInodes, true, ENOSPC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const std::string a = tmp.Write("src/lvl/a.txt", "a");
    tmp.Write("src/tree/b.txt", "b");
    if (c.fault == FolderFault::kNoInodes)
      tmp.MakeDir("d");  // the mount hides what the folder holds
    else
      tmp.Write("d/keep.txt", "kept");
    OpenToOthers(tmp.path());
    ::chmod((tmp / "d").c_str(), 0777);  // only the fault refuses
    const std::string d = tmp / "d";

    // One level kept: d/lvl/a.txt needs a new folder, and so does the folder item d/tree/.
    const auto child = RunInChild([&] {
      if (const std::string refused = MakeFolderFault(c.fault, d); !refused.empty())
        return "skip: " + refused;
      if (c.unprivileged && !BecomeUnprivileged())
        return std::string("skip: cannot drop privileges");
      const auto d_before = Snapshot(d);
      const auto sources_before = Snapshot(tmp / "src");
      const std::string ran =
          StatusAndErr(RunCli({"-p", "1", "-s", a, "-s", tmp / "src/tree", "-d", d}));
      return ran + SnapshotChanges(d_before, Snapshot(d)) +
             (Snapshot(tmp / "src") == sources_before ? "" : "sources changed\n");
    });

    ASSERT_TRUE(child.exited) << child.signal;
    // The rows that need mounts come last: where mounting is refused, they are skipped.
    if (child.output.rfind("skip: ", 0) == 0)
      GTEST_SKIP() << c.name << ": " << child.output.substr(6);
    if (c.error == 0) {
      EXPECT_EQ(child.output,
                Joined({"status 0", "made lvl", "made lvl/a.txt", "made tree", "made tree/b.txt"}));
    } else {
      const std::string reason = SystemErrorText(c.error);
      EXPECT_EQ(child.output, Joined({"status 1", Report(d + "/lvl/a.txt", reason),
                                      Report(d + "/tree/", reason)}));
    }
  }
}

TEST(CliFaults, KilledMidCopyLeavesWholeFilesAndTheNextRunCleansUp) {
  TempDir tmp;
  const std::size_t size = 96 * kMiB + 7;
  const std::string source = WritePatternFile(tmp.MakeDir("src") + "/big.bin", size, 5);
  const Lines folders = {"d1", "d2", "d3"};
  Lines args = {"-s", source};
  for (const auto& folder : folders) {
    WritePatternFile(tmp.MakeDir(folder) + "/big.bin", 3 * kMiB, 6);
    args.push_back("-d");
    args.push_back(tmp / folder);
  }
  // Names only: reading the files would let a copy come and go between two looks.
  const auto temporaries = [&] {
    Lines found;
    for (const auto& folder : folders) {
      for (const auto& name : Names(tmp / folder)) {
        if (Copy::IsCopyTemporaryName(name))
          found.push_back(folder + "/" + name);
      }
    }
    return found;
  };

  Lines paths;
  for (const auto& folder : folders)
    paths.push_back(tmp / folder);
  // Killed as soon as a copy is under way; a machine fast enough to finish first is given
  // a few more tries.
  Lines left;
  bool killed = false;
  for (int attempt = 0; attempt < 5 && !killed; ++attempt) {
    const int pid = StartCli(args);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool ended = false;
    while (!testing::CopyUnderWay(paths, pid) &&
           !(ended = ::waitpid(pid, nullptr, WNOHANG) == pid) &&
           std::chrono::steady_clock::now() < deadline) {
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      left = temporaries();
      killed = true;
    }
  }
  ASSERT_TRUE(killed) << "every run ended before it could be killed";
  // Files without a name go with the process; named temporaries stay for the next run.
  if (testing::NamedTemporariesOnly()) {
    EXPECT_FALSE(left.empty());
  }

  for (const auto& folder : folders) {
    const std::string copy = tmp / (folder + "/big.bin");
    EXPECT_TRUE(HoldsPattern(copy, 3 * kMiB, 6) || HoldsPattern(copy, size, 5))
        << copy << " is a mix";
  }
  for (const auto& name : left) {
    struct stat st {};
    ASSERT_EQ(::lstat((tmp / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << name << " is open to others";
  }

  const CliResult again = RunCli(args);
  EXPECT_EQ(again.status, 0) << again.err;
  for (const auto& folder : folders)
    EXPECT_TRUE(HoldsPattern(tmp / (folder + "/big.bin"), size, 5));
  EXPECT_EQ(temporaries(), Lines{});
  EXPECT_TRUE(HoldsPattern(source, size, 5));
}

TEST(CliFaults, SourcesThatAreNotRegularFilesAreReportedWithoutWaiting) {
  TempDir tmp;
  tmp.MakeDir("src");
  ASSERT_EQ(::mkfifo((tmp / "src/pipe").c_str(), 0644), 0);
  const FileDescriptor socket_fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  (tmp / "src/sock").copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(socket_fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
            0);
  ::symlink("nowhere", (tmp / "src/dangling").c_str());
  const std::string good = tmp.Write("src/good.txt", "good");
  tmp.MakeDir("d");

  const CliCall call{{"-j", "4", "-s", tmp / "src/pipe", "-s", tmp / "src/sock", "-s", "/dev/zero",
                      "-s", tmp / "src/dangling", "-s", good, "-d", tmp / "d"},
                     {},
                     {},
                     30};
  const CliResult result = RunCli(call);

  ASSERT_FALSE(result.timed_out) << "a copy hung";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(SplitAt(result.err, '\n'),
            (Lines{Report(tmp / "d/pipe", Text::kNotRegularFile),
                   Report(tmp / "d/sock", Text::kNotRegularFile),
                   Report(tmp / "d/zero", Text::kNotRegularFile),
                   Report(tmp / "src/dangling", Text::kSourceNotFound)}));
  EXPECT_EQ(Names(tmp / "d"), Lines{"good.txt"});
}

TEST(CliFaults, AliasesOfTheSourceAreRefusedAndTheOtherItemsRun) {
  TempDir tmp;
  const std::string a = tmp.Write("src/a.txt", "a");
  const std::string b = tmp.Write("src/b.txt", "b");
  const std::string c = tmp.Write("src/c.txt", "c");
  tmp.MakeDir("out");
  ASSERT_EQ(::link(c.c_str(), (tmp / "out/c.txt").c_str()), 0);
  ::symlink("src", (tmp / "src-link").c_str());
  const auto before = Snapshot(tmp.path());

  const CliResult result =
      RunCli({"-s", a, "-s", tmp / "out/../src/./b.txt", "-s", c, "-s", tmp / "src", "-d",
              tmp / "src", "-d", tmp / "src-link/", "-d", tmp / "out"});

  EXPECT_EQ(result.status, 1);
  const std::string same = Text::kSameFile;
  EXPECT_EQ(SplitAt(result.err, '\n'),
            (Lines{Report(tmp / "src/a.txt", same), Report(tmp / "src-link/a.txt", same),
                   Report(tmp / "src/b.txt", same), Report(tmp / "src-link/b.txt", same),
                   Report(tmp / "src/c.txt", same), Report(tmp / "src-link/c.txt", same),
                   Report(tmp / "out/c.txt", same), Report(tmp / "src/", Text::kInsideSource),
                   Report(tmp / "src-link/", Text::kInsideSource),
                   // The folder's content merged into out meets the hard link there.
                   Report(tmp / "out/", same)}));
  auto after = Snapshot(tmp.path());
  EXPECT_EQ(ReadFile(tmp / "out/a.txt"), "a");
  EXPECT_EQ(ReadFile(tmp / "out/b.txt"), "b");
  for (const char* copied : {"out/a.txt", "out/b.txt"}) {
    EXPECT_EQ(after.erase(copied), 1u) << copied;
  }
  EXPECT_EQ(after, before);
}

// Names that shells, line-based tools and text decoders trip over, fed as a NUL-separated
// list: each is copied under its own name, byte for byte, and nothing else is written.
TEST(CliBadInput, OddNamesFromANulSeparatedListAreCopiedAsTheyAre) {
  TempDir tmp;
  const Lines names = {"line\nbreak.txt",
                       "back\\slash.txt",
                       "-n",
                       "-rf",
                       "what?.txt",
                       "star*.txt",
                       "  both ends  ",
                       "latin1-\xe9\xff.txt",
                       std::string(255, 'x')};
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list += tmp.Write("src/" + names[i], "content " + std::to_string(i));
    list += '\0';
  }
  tmp.Write("list", list);

  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(std::string("jobs ") + jobs);
    const std::string out = tmp.MakeDir("out" + std::string(jobs));
    const CliResult result = RunCli({"-0", "-j", jobs, "-S", tmp / "list", "-d", out});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Snapshot(out), Snapshot(tmp / "src"));
  }
  EXPECT_EQ(Names(tmp.path()), (Lines{"list", "out1", "out3", "src"}));
}

TEST(CliBadInput, JunkListsAndOddLevelsNeitherCrashNorWriteOutsideThePlan) {
  TempDir tmp;
  std::mt19937 random(7);
  std::string junk(1 << 20, '\0');
  for (char& c : junk)
    c = static_cast<char>(random());
  junk += std::string(10'000'000, 'L');  // one 10 MB line
  tmp.Write("work/junk.bin", junk);
  tmp.Write("work/odd-mark.txt", "\xff\xfe\x41");  // a UTF-16 mark and half a character
  tmp.MakeDir("work/out");
  const auto before = Snapshot(tmp.path());
  for (const char* list : {"junk.bin", "odd-mark.txt"}) {
    SCOPED_TRACE(list);
    const CliResult copy = RunCli({"-S", list, "-d", "out"}, tmp / "work");
    EXPECT_TRUE(copy.status == 0 || copy.status == 1) << copy.status;
    EXPECT_EQ(Snapshot(tmp.path()), before);  // none of its lines names a file
  }

  // Levels texts are read as the window reads its levels box: the printed plan is the
  // window's plan for the same lists. A text the box would not take is a usage error.
  const Lines sources = {"/a/b/c/d/e.txt", "/x/y.txt"};
  const Lines destinations = {"/to"};
  for (const std::string& levels : Lines{"1e309", "-0", "0x10", " 2 ", "2.5", "",
                                         std::string(1000, '9'), std::string(10000, '1')}) {
    SCOPED_TRACE(levels.substr(0, 20));
    const CliResult plan = RunCli(
        {"-n", "-q", "-s", sources[0], "-s", sources[1], "-d", destinations[0], "-p", levels});
    if (levels == "0x10" || levels.empty()) {
      EXPECT_EQ(plan.status, 2);
      EXPECT_EQ(plan.out, "");
      continue;
    }
    EXPECT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(SplitAt(plan.out, '\n'), PlanItems(sources, destinations, levels));
  }
}

}  // namespace
}  // namespace duplora::testing
