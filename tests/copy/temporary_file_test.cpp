// The names a copy writes under before it renames: a name that holds something the copy
// must not touch is passed over, and what killed copies left is told apart from what
// belongs to live copies and to other users.
#include "copy/temporary_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "copy/abandoned_temporaries.h"
#include "copy/copy_file.h"
#include "core/errors.h"
#include "fs/file_descriptor.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::Copy {
namespace {

using duplora::testing::BecomeUnprivileged;
using duplora::testing::Names;
using duplora::testing::ReadFile;
using duplora::testing::RunInChild;
using duplora::testing::Snapshot;
using duplora::testing::TempDir;
using duplora::testing::TreeSnapshot;

constexpr uid_t kNobody = 65534;

// A step of a test's set-up that failed throws, so a forked child reports it too.
void Made(bool ok, const std::string& what) {
  if (!ok)
    throw std::runtime_error(what + ": " + SystemErrorText(errno));
}

// Holds a file locked as a live copy holds its temporary file.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {
    Made(fd_ && ::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0, "lock " + path);
  }

 private:
  FileDescriptor fd_;
};

std::string WriteOwned(const std::string& path, const std::string& bytes, uid_t owner) {
  const FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  Made(fd && ::write(fd.get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
       "write " + path);
  if (owner != ::geteuid())
    Made(::fchown(fd.get(), owner, owner) == 0, "give away " + path);
  return path;
}

void Link(const std::string& target, const std::string& path) {
  Made(::symlink(target.c_str(), path.c_str()) == 0, "link " + path);
}

// What stands under a name the copy would like to use, made by whoever runs the test
// (the other user's entries are made beforehand by root).
struct Blocker {
  std::string what;
  std::function<void(const std::string& path)> make;  // empty: the other user's file
  bool stays;  // false: an abandoned temporary file of ours, which the copy takes over
};

std::vector<Blocker> Blockers() {
  return {
      {"a link to the destination", [](const std::string& p) { Link("f", p); }, true},
      {"a dangling link", [](const std::string& p) { Link("nowhere", p); }, true},
      {"a folder", [](const std::string& p) { Made(::mkdir(p.c_str(), 0700) == 0, p); }, true},
      {"a named pipe", [](const std::string& p) { Made(::mkfifo(p.c_str(), 0600) == 0, p); }, true},
      {"the other user's leftover", {}, true},
      {"a file a live copy holds", [](const std::string& p) { WriteOwned(p, "live", ::geteuid()); },
       true},
      {"our own abandoned leftover",
       [](const std::string& p) { WriteOwned(p, "abandoned", ::geteuid()); }, false},
  };
}

// One copy of src/f over d/f with the names listed blocked, checked from every side;
// answers a description of what went wrong, empty when nothing did.
std::string CopyPastBlockedNames(const TempDir& tmp, const std::vector<std::size_t>& blocked) {
  const auto blockers = Blockers();
  std::vector<HeldLock> locks;
  locks.reserve(blocked.size());
  for (std::size_t n = 0; n < blocked.size(); ++n) {
    const Blocker& blocker = blockers[blocked[n]];
    const std::string path = tmp / ("d/" + DerivedTemporaryName("f", static_cast<int>(n)));
    if (blocker.make)
      blocker.make(path);
    if (blocker.what == "a file a live copy holds")
      locks.emplace_back(path);
  }
  auto expected = Snapshot(tmp.path());
  for (std::size_t n = 0; n < blocked.size(); ++n) {
    if (!blockers[blocked[n]].stays)
      expected.erase("d/" + DerivedTemporaryName("f", static_cast<int>(n)));
  }
  expected["d/f"].content = "new f";

  const FileCopyResult copied = CopyFileChecked(tmp / "src/f", tmp / "d/f");

  std::string wrong;
  if (!copied.copied)
    wrong += "not copied: " + copied.reason + "\n";
  if (Snapshot(tmp.path()) != expected)
    wrong += "the folders are not as expected\n";
  return wrong;
}

// Root makes the other user's leftover at each name that gets one, and the folders.
void Prepare(const TempDir& tmp, const std::vector<std::size_t>& blocked, uid_t other) {
  tmp.Write("src/f", "new f");
  tmp.Write("d/f", "old f");
  ::chmod((tmp / "d/f").c_str(), 0644);
  testing::OpenToOthers(tmp.path());
  ::chmod((tmp / "d").c_str(), 0777);
  const auto blockers = Blockers();
  for (std::size_t n = 0; n < blocked.size(); ++n) {
    if (!blockers[blocked[n]].make)
      WriteOwned(tmp / ("d/" + DerivedTemporaryName("f", static_cast<int>(n))), "theirs", other);
  }
}

TEST(TemporaryNames, ANameThatCannotBeTakenOrClearedIsPassedOver) {
  const auto blockers = Blockers();
  std::vector<std::pair<std::string, std::vector<std::size_t>>> cases;
  for (std::size_t k = 0; k < blockers.size(); ++k)
    cases.push_back({"the first name holds " + blockers[k].what, {k}});
  cases.push_back({"every derived name blocked", {0, 4, 5, 2}});
  cases.push_back({"an abandoned leftover after three blocked names", {1, 5, 4, 6}});
  ASSERT_EQ(kDerivedTemporaryNames, 4);

  for (const auto& [what, blocked] : cases) {
    SCOPED_TRACE(what);
    {
      SCOPED_TRACE("as root");
      TempDir tmp;
      Prepare(tmp, blocked, kNobody);
      EXPECT_EQ(CopyPastBlockedNames(tmp, blocked), "");
    }
    {
      SCOPED_TRACE("as an unprivileged user");
      TempDir tmp;
      Prepare(tmp, blocked, 0);
      const auto child = RunInChild([&] {
        if (!BecomeUnprivileged())
          return std::string("cannot drop privileges");
        return CopyPastBlockedNames(tmp, blocked);
      });
      EXPECT_TRUE(child.exited);
      EXPECT_EQ(child.output, "");
    }
  }
}

TEST(TemporaryNames, WhenNoTemporaryCanBeMadeTheCopyFailsWithTheReason) {
  // A folder the copy may not write in, whose first names hold what cannot be cleared:
  // the reason is the refused write, not what the look at a blocked name met.
  const auto blockers = Blockers();
  for (std::size_t k = 0; k < blockers.size(); ++k) {
    if (!blockers[k].stays)
      continue;
    SCOPED_TRACE(blockers[k].what);
    TempDir tmp;
    const std::vector<std::size_t> blocked = {k, k == 0 ? 1u : 0u};
    Prepare(tmp, blocked, 0);
    ASSERT_EQ(::chown((tmp / "d").c_str(), kNobody, kNobody), 0);
    const auto child = RunInChild([&] {
      if (!BecomeUnprivileged())
        return std::string("cannot drop privileges");
      for (std::size_t n = 0; n < blocked.size(); ++n) {
        const std::string path = tmp / ("d/" + DerivedTemporaryName("f", static_cast<int>(n)));
        if (blockers[blocked[n]].make)
          blockers[blocked[n]].make(path);
      }
      std::vector<HeldLock> locks;
      const std::string first = tmp / ("d/" + DerivedTemporaryName("f", 0));
      if (blockers[k].what == "a file a live copy holds")
        locks.emplace_back(first);
      ::chmod((tmp / "d").c_str(), 0555);
      const auto before = Snapshot(tmp.path());
      const FileCopyResult copied = CopyFileChecked(tmp / "src/f", tmp / "d/f");
      const FileDescriptor folder(::open((tmp / "d").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      std::string name;
      errno = 0;
      const bool made = static_cast<bool>(CreateTemporaryFor(folder.get(), "f", name));
      const int err = errno;
      return std::string(copied.copied ? "copied" : copied.reason) + "\n" +
             (made ? "made" : SystemErrorText(err)) + "\n" +
             (Snapshot(tmp.path()) == before ? "untouched" : "changed");
    });
    EXPECT_TRUE(child.exited);
    const std::string denied = SystemErrorText(EACCES);
    EXPECT_EQ(child.output, denied + "\n" + denied + "\nuntouched");
    EXPECT_EQ(ReadFile(tmp / "d/f"), "old f");
  }
}

// A folder holding every kind of entry under a temporary name, left by this user or
// another, held by a live copy or not: a sweep removes what killed copies of this user
// left and nothing else.
TEST(AbandonedTemporaries, OnlyWhatKilledCopiesOfThisUserLeftIsRemoved) {
  for (const bool unprivileged : {false, true}) {
    SCOPED_TRACE(unprivileged ? "as an unprivileged user" : "as root");
    TempDir tmp;
    const std::string d = tmp.MakeDir("d");
    tmp.Write("d/keep.txt", "not a temporary");
    testing::OpenToOthers(tmp.path());
    ::chmod(d.c_str(), 0777);
    const uid_t other = unprivileged ? 0 : kNobody;
    // Names by what stands there; a link temporary's lock file is named after it.
    const auto name = [&](const std::string& what) {
      return d + "/" + DerivedTemporaryName(what, 0);
    };
    WriteOwned(name("theirs"), "their temporary", other);
    Link("x", name("their link"));
    Made(::lchown(name("their link").c_str(), other, other) == 0, "give the link away");

    const auto child = RunInChild([&] {
      if (unprivileged && !BecomeUnprivileged())
        return std::string("cannot drop privileges");
      const uid_t me = ::geteuid();
      WriteOwned(name("abandoned file"), "abandoned", me);
      WriteOwned(name("held file"), "held", me);
      const HeldLock held_file(name("held file"));
      Link("x", name("lone link"));
      Link("x", name("link with free lock"));
      WriteOwned(d + "/" + LinkTemporaryName(DerivedTemporaryName("link with free lock", 0)), "",
                 me);
      Link("x", name("link with held lock"));
      const std::string held_lock = WriteOwned(
          d + "/" + LinkTemporaryName(DerivedTemporaryName("link with held lock", 0)), "", me);
      const HeldLock held_link(held_lock);
      Link("x", name("link whose lock name is a folder"));
      const std::string folder_lock =
          d + "/" + LinkTemporaryName(DerivedTemporaryName("link whose lock name is a folder", 0));
      Made(::mkdir(folder_lock.c_str(), 0700) == 0, "folder");
      Made(::mkdir(name("folder").c_str(), 0700) == 0, "folder");
      Made(::mkfifo(name("named pipe").c_str(), 0600) == 0, "pipe");
      TreeSnapshot expected = Snapshot(d);
      Made(expected.size() == 14, "set-up: " + std::to_string(expected.size()) + " entries");
      for (const char* removed : {"abandoned file", "lone link", "link with free lock"}) {
        const std::string entry = DerivedTemporaryName(removed, 0);
        expected.erase(entry);
        expected.erase(LinkTemporaryName(entry));
      }

      RemoveAbandonedTemporaries(d);

      const TreeSnapshot after = Snapshot(d);
      std::string wrong;
      for (const auto& [entry, what] : after) {
        if (expected.count(entry) == 0)
          wrong += "left: " + entry + "\n";
      }
      for (const auto& [entry, what] : expected) {
        if (after.count(entry) == 0)
          wrong += "removed: " + entry + "\n";
      }
      if (after != expected)
        wrong += "changed\n";
      return wrong;
    });

    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.output, "");
  }
}

TEST(AbandonedTemporaries, ALinkTemporaryAndItsLockFileNameEachOther) {
  for (const std::string destination : {"f", "a link", ""}) {
    for (int n = 0; n < kDerivedTemporaryNames; ++n) {
      const std::string lock = DerivedTemporaryName(destination, n);
      const std::string link = LinkTemporaryName(lock);
      EXPECT_TRUE(IsCopyTemporaryName(link)) << link;
      EXPECT_NE(link, lock);
      EXPECT_EQ(LinkTemporaryName(link), lock);
    }
  }
}

TEST(AbandonedTemporaries, ALinkTemporaryIsMadeWithItsLockFileHeld) {
  TempDir tmp;
  const std::string d = tmp.MakeDir("d");
  const FileDescriptor folder(::open(d.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // What a killed copy of the same link left under the first names goes first.
  const std::string first = DerivedTemporaryName("l", 0);
  Link("old target", d + "/" + LinkTemporaryName(first));
  std::string lock_name;
  {
    const FileDescriptor lock = CreateLinkTemporaryFor(folder.get(), "l", "target", lock_name);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock_name, first);
    EXPECT_EQ(Names(d), (std::vector<std::string>{std::min(first, LinkTemporaryName(first)),
                                                  std::max(first, LinkTemporaryName(first))}));
    char target[64] = {};
    ::readlink((d + "/" + LinkTemporaryName(first)).c_str(), target, sizeof target - 1);
    EXPECT_STREQ(target, "target");
    // Held: a sweep leaves both.
    RemoveAbandonedTemporaries(d);
    EXPECT_EQ(Names(d).size(), 2u);
  }
  // Its copy is gone (killed): the next sweep takes both.
  RemoveAbandonedTemporaries(d);
  EXPECT_EQ(Names(d), std::vector<std::string>{});

  // Another user's link where the first link name would go: the next name is used.
  const std::string theirs = d + "/" + LinkTemporaryName(DerivedTemporaryName("m", 0));
  Link("their target", theirs);
  Made(::lchown(theirs.c_str(), kNobody, kNobody) == 0, "give the link away");
  {
    const FileDescriptor lock = CreateLinkTemporaryFor(folder.get(), "m", "target", lock_name);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock_name, DerivedTemporaryName("m", 1));
    char target[64] = {};
    ::readlink(theirs.c_str(), target, sizeof target - 1);
    EXPECT_STREQ(target, "their target");
    EXPECT_EQ(Names(d).size(), 3u);
  }
}

}  // namespace
}  // namespace duplora::Copy
