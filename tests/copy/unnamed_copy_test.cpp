// New destinations filled as files without a name: file systems that make none, names
// taken while a copy fills, permission bits whatever the mode creation mask; a source
// kept open from one destination to the next, and a folder item's files on several jobs.
//
// This program stands in for openat, to refuse unnamed files where a case asks it to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "copy/copy_file.h"
#include "copy/copy_item.h"
#include "copy/copy_plan.h"
#include "copy/in_flight_temporary.h"
#include "copy/plan_run.h"
#include "core/errors.h"
#include "core/messages.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

namespace duplora::Copy {
namespace {

// While not 0, an unnamed file is refused with this errno.
int refused_unnamed = 0;
int unnamed_tries = 0;

}  // namespace
}  // namespace duplora::Copy

extern "C" int openat(int dir_fd, const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    ++duplora::Copy::unnamed_tries;
    if (duplora::Copy::refused_unnamed != 0) {
      errno = duplora::Copy::refused_unnamed;
      return -1;
    }
  }
  return static_cast<int>(::syscall(SYS_openat, dir_fd, path, flags, mode));
}

namespace duplora::Copy {
namespace {

using duplora::testing::HoldsPattern;
using duplora::testing::Names;
using duplora::testing::ReadFile;
using duplora::testing::TempDir;
using duplora::testing::TemporaryFilesBelow;
using duplora::testing::WritePatternFile;

void WriteFile(const std::string& path, const std::string& bytes) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

struct RefusedUnnamed {
  explicit RefusedUnnamed(int err) {
    refused_unnamed = err;
    unnamed_tries = 0;
  }
  ~RefusedUnnamed() { refused_unnamed = 0; }
};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

std::vector<PlannedCopy> Plan(const std::vector<std::string>& sources,
                              const std::vector<std::string>& destinations,
                              const std::string& preserve = "0") {
  return PlannedCopies({sources, destinations, preserve, false, PathStyle::Posix});
}

// The outcomes of a run, one line per item ("ok" or the reason).
std::string RunLines(const std::vector<PlannedCopy>& items, const PlanRunHooks& given = {},
                     unsigned jobs = 1) {
  std::string lines;
  PlanRunHooks hooks = given;
  hooks.done = [&](std::size_t, const ItemOutcome& outcome) {
    lines += (outcome.copied ? std::string("ok") : outcome.reason) + "\n";
  };
  RunPlannedCopies(items, jobs, hooks);
  return lines;
}

TEST(UnnamedCopy, AFolderThatMakesNoUnnamedFilesIsAskedOnceAndGetsNamedTemporaries) {
  if (testing::NamedTemporariesOnly())
    GTEST_SKIP() << "unnamed files are not asked for";
  struct Case {
    int err;
    int tries;
  };
  const std::vector<Case> cases = {
      // Once per folder: d1 and d2 (the folder items' files land there too), and the
      // subfolder each folder item makes.
      {EOPNOTSUPP, 6},
      // A kernel that takes O_TMPFILE for O_DIRECTORY.
      {EISDIR, 6},
      // Not a question of support: every new file fails with the reason (10 of them), and
      // nothing else is tried.
      {ENOSPC, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SystemErrorText(c.err));
    TempDir tmp;
    std::vector<std::string> sources;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
      sources.push_back(tmp.Write(std::string("src/") + name, name));
    tmp.Write("tree/one.txt", "one");
    tmp.Write("tree/sub/two.txt", "two");
    sources.push_back(tmp / "tree/");
    tmp.MakeDir("d1");
    tmp.MakeDir("d2");

    std::string lines;
    {
      const RefusedUnnamed refused(c.err);
      lines = RunLines(Plan(sources, {tmp / "d1", tmp / "d2"}));
      EXPECT_EQ(unnamed_tries, c.tries);
    }

    if (c.err == ENOSPC) {
      const std::string full = SystemErrorText(ENOSPC) + "\n";
      EXPECT_EQ(lines, full + full + full + full + full + full + full + full);
      EXPECT_EQ(Names(tmp / "d1"), std::vector<std::string>{"sub"});
      continue;
    }
    EXPECT_EQ(lines, "ok\nok\nok\nok\nok\nok\nok\nok\n");
    for (const char* d : {"d1", "d2"}) {
      EXPECT_EQ(ReadFile(tmp / d + "/b.txt"), "b.txt");
      EXPECT_EQ(ReadFile(tmp / d + "/sub/two.txt"), "two");
    }
    EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
  }
}

// Between the first chunk and the last, the destination's name gets taken.
TEST(UnnamedCopy, ANameTakenWhileTheCopyFillsIsReplacedWholeOrRefused) {
  if (testing::NamedTemporariesOnly())
    GTEST_SKIP() << "a named temporary is renamed over whatever is there";
  const std::size_t size = 2 * kCopyChunkBytes + 5;
  struct Case {
    const char* what;
    bool fail_if_exists;
    std::function<void(const std::string& source, const std::string& destination)> meanwhile;
    std::string reason;        // empty: copied
    std::string left_at_name;  // what the name then holds: "copy", "theirs" or "source"
  };
  const auto theirs = [](const std::string&, const std::string& destination) {
    WriteFile(destination, "theirs");
  };
  const std::vector<Case> cases = {
      {"another file", false, theirs, "", "copy"},
      {"another file, not to be replaced", true, theirs, SystemErrorText(EEXIST), "theirs"},
      {"the source itself", false,
       [](const std::string& source, const std::string& destination) {
         ::link(source.c_str(), destination.c_str());
       },
       Text::kSameFile, "source"},
      // As when the window is closed: the copy may not take a name any more.
      {"every temporary removed", false,
       [](const std::string&, const std::string&) { RemoveInFlightTemporaries(); },
       SystemErrorText(ENOENT), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const std::string source = WritePatternFile(tmp.MakeDir("src") + "/big.bin", size, 7);
    const std::string destination = tmp.MakeDir("d") + "/big.bin";
    int yields = 0;

    const FileCopyResult copied = CopyFileChecked(source, destination, c.fail_if_exists, [&] {
      if (yields++ == 0)
        c.meanwhile(source, destination);
    });

    EXPECT_EQ(copied.copied, c.reason.empty()) << copied.reason;
    EXPECT_EQ(copied.reason, c.reason);
    const std::string left = c.left_at_name;
    if (left.empty())
      EXPECT_EQ(Names(tmp / "d"), std::vector<std::string>{});
    else if (left == "theirs")
      EXPECT_EQ(ReadFile(destination), "theirs");
    else
      EXPECT_TRUE(HoldsPattern(destination, size, 7));
    if (left == "copy") {
      struct stat a {
      }, b{};
      ::stat(source.c_str(), &a);
      ::stat(destination.c_str(), &b);
      EXPECT_NE(a.st_ino, b.st_ino) << "a copy, not the source";
    }
    EXPECT_TRUE(HoldsPattern(source, size, 7));
    EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
  }
}

TEST(UnnamedCopy, NewFilesGetTheSourceBitsWhateverTheModeCreationMask) {
  TempDir tmp;
  const std::vector<std::pair<const char*, mode_t>> files = {
      {"rw-r--r--", 0644}, {"rwxr-xr-x", 0755}, {"rw-------", 0600}, {"rw-rw-rw-", 0666}};
  std::vector<std::string> sources;
  for (const auto& [name, mode] : files) {
    sources.push_back(tmp.Write(std::string("src/") + name, name));
    ::chmod(sources.back().c_str(), mode);
    tmp.Write(std::string("tree/in-") + name, name);
    ::chmod((tmp / "tree/in-" + name).c_str(), mode);
  }
  sources.push_back(tmp / "tree/");
  for (const mode_t mask : {0000, 0022, 0027, 0077}) {
    SCOPED_TRACE(mask);
    const std::string d = tmp.MakeDir("d" + std::to_string(mask));
    const mode_t was = ::umask(mask);
    const std::string lines = RunLines(Plan(sources, {d}));
    ::umask(was);
    EXPECT_EQ(lines, "ok\nok\nok\nok\nok\n");
    for (const auto& [name, mode] : files) {
      EXPECT_EQ(ModeOf(d + "/" + name), mode) << name;
      EXPECT_EQ(ModeOf(d + "/in-" + name), mode) << "in-" << name;
    }
  }
}

// A run keeps a source open from one destination to the next, and each destination still
// gets the source as it is when its copy begins.
TEST(CopyRun, ASourceChangedBetweenItsDestinationsGoesAsItIsThen) {
  TempDir tmp;
  const std::string source = tmp.Write("src/s.txt", "first");
  std::vector<std::string> destinations;
  for (const char* d : {"d1", "d2", "d3", "d4"})
    destinations.push_back(tmp.MakeDir(d));
  PlanRunHooks hooks;
  hooks.finished = [&](std::size_t index, const ItemOutcome&) {
    if (index == 0) {
      // Replaced under its name, as an editor saves.
      tmp.Write("src/new.txt", "second, longer");
      ::rename((tmp / "src/new.txt").c_str(), source.c_str());
    } else if (index == 1) {
      // Rewritten in place, shorter, with another time.
      WriteFile(source, "third");
      const timespec times[2] = {{1000000000, 5}, {1000000000, 7}};
      ::utimensat(AT_FDCWD, source.c_str(), times, 0);
    } else if (index == 2) {
      ::unlink(source.c_str());
    }
  };

  const std::string lines = RunLines(Plan({source}, destinations), hooks);

  EXPECT_EQ(lines, "ok\nok\nok\n" + std::string(Text::kSourceNotFound) + "\n");
  EXPECT_EQ(ReadFile(tmp / "d1/s.txt"), "first");
  EXPECT_EQ(ReadFile(tmp / "d2/s.txt"), "second, longer");
  EXPECT_EQ(ReadFile(tmp / "d3/s.txt"), "third");
  struct stat st {};
  ASSERT_EQ(::stat((tmp / "d3/s.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 7);
  EXPECT_EQ(Names(tmp / "d4"), std::vector<std::string>{});
}

// The same tree and the same outcome whatever the jobs; the names that cannot be
// replaced (folders where the files go) fail each on its own.
TEST(CopyRun, AFolderItemsFilesGoOnAsManyJobsAsTheRunHas) {
  for (const unsigned jobs : {1u, 3u}) {
    SCOPED_TRACE(jobs);
    TempDir tmp;
    for (const char* folder : {"t", "t/s1", "t/s2"}) {
      for (int i = 0; i < 30; ++i)
        tmp.Write(std::string("src/") + folder + "/f" + std::to_string(i),
                  folder + std::to_string(i));
    }
    tmp.MakeDir("d/t/s1/f5");
    tmp.MakeDir("d/t/s2/f7");
    auto expected = testing::Snapshot(tmp / "src/t");
    const std::string lines = RunLines(Plan({tmp / "src/t/"}, {tmp / "d"}, "1"), {}, jobs);

    EXPECT_EQ(lines, SystemErrorText(EISDIR) + "\n");
    auto copied = testing::Snapshot(tmp / "d/t");
    for (const char* taken : {"s1/f5", "s2/f7"}) {
      EXPECT_EQ(copied.at(taken).type, 'd');
      copied.erase(taken);
      expected.erase(taken);
    }
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace duplora::Copy
