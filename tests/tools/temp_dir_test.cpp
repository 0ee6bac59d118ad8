// Temporary folders: where they are made, and that nothing stays behind, whatever a test
// locked inside them.
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/fault_tools.h"
#include "support/tree_maker.h"

namespace duplora::testing {
namespace {

// lstat does not follow links, so a dangling link counts as existing and a left-behind link is
// still reported.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Sets or clears an environment variable for as long as it lives.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is saved before the change, so the destructor can put it back or unset it when
    // there was none.
    if (const char* old = ::getenv(name))
      saved_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(TempDir, IsMadeUnderTmpdirOrElseTmpAndGoesWithItsLockedEntries) {
  const TempDir outer;
  struct Case {
    const char* name;
    std::optional<std::string> tmpdir;
    std::string parent;
  };
  // An empty TMPDIR must fall back to /tmp, like an unset one, rather than make a folder at the
  // file system root.
  const std::vector<Case> cases = {
      {"TMPDIR set", outer.path(), outer.path()},
      {"TMPDIR empty", std::string(), "/tmp"},
      {"no TMPDIR", std::nullopt, "/tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnvironment tmpdir("TMPDIR", c.tmpdir);
    std::string made;
    {
      const TempDir dir("duplora-probe");
      made = dir.path();
      EXPECT_EQ(made.rfind(c.parent + "/duplora-probe-", 0), 0u) << made;
      dir.Write("locked/inner/file.txt", "x");
      // The inner folder is locked first, while its parent still allows changes; then the parent
      // becomes read-only, so removal needs both permissions given back.
      ASSERT_EQ(::chmod((dir / "locked/inner").c_str(), 0), 0);
      ASSERT_EQ(::chmod((dir / "locked").c_str(), 0500), 0);
    }
    EXPECT_FALSE(Exists(made));
  }
}

TEST(InEmptyWorkingFolder, WorksInAFolderOfItsOwnUnderTmpdir) {
  const TempDir outer;
  // Points TMPDIR at a folder of the test's own, so the check below can tell where the working
  // folder was made.
  const ScopedEnvironment tmpdir("TMPDIR", outer.path());
  std::string folder;
  {
    const InEmptyWorkingFolder in_folder;
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    folder = cwd;
    EXPECT_EQ(folder.rfind(outer.path() + "/", 0), 0u) << folder;
  }
  // The working folder must be gone once the guard ends.
  EXPECT_FALSE(Exists(folder));
}

// Each case locks part of a tree its unprivileged owner made, so the permissions count.
TEST(RemoveTree, TakesWhatItsOwnerLockedAtAnyDepth) {
  struct Case {
    const char* name;
    std::function<void(const std::string& tree)> make;
  };
  // Folders are made open (0700) so files can be put in them; the returned callable applies the
  // real mode later, after the contents exist.
  const auto folder = [](const std::string& path, mode_t mode) {
    if (::mkdir(path.c_str(), 0700) != 0)
      throw std::runtime_error("cannot make " + path);
    return [path, mode] { ::chmod(path.c_str(), mode); };
  };
  const auto file = [](const std::string& path) { WritePatternFile(path, 10, 1); };
  const std::vector<Case> cases = {
      {"a folder without any permission",
       [&](const std::string& t) {
         folder(t, 0700);
         folder(t + "/a", 0700);
         const auto lock = folder(t + "/a/locked", 0);
         file(t + "/a/locked/f.txt");
         lock();
       }},
      {"a read-only folder",
       [&](const std::string& t) {
         folder(t, 0700);
         const auto lock = folder(t + "/ro", 0500);
         file(t + "/ro/f.txt");
         lock();
       }},
      {"a locked root over a locked folder",
       [&](const std::string& t) {
         // The root is locked last, after its inner folder, because locking it first would stop
         // the inner chmod from reaching its target.
         const auto lock_root = folder(t, 0);
         const auto lock = folder(t + "/inner", 0);
         file(t + "/inner/f.txt");
         lock();
         lock_root();
       }},
      // A link to nothing must not end the walk short of the locked folder; many links, so
      // that one almost surely comes before the folder in listing order.
      {"dangling links beside a locked folder",
       [&](const std::string& t) {
         folder(t, 0700);
         for (int i = 0; i < 30; ++i)
           ::symlink("nowhere", (t + "/link" + std::to_string(i)).c_str());
         folder(t + "/z", 0700);
         const auto lock = folder(t + "/z/locked", 0);
         file(t + "/z/locked/f.txt");
         lock();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir tmp;
    // The child gives up its privileges, so the temporary folder is opened to others for it to
    // make the tree there.
    ASSERT_EQ(::chmod(tmp.path().c_str(), 0777), 0);
    const std::string tree = tmp / "tree";
    const ChildResult child = RunInChild(
        [&] {
          if (!BecomeUnprivileged())
            return std::string("cannot give up root");
          c.make(tree);
          // The tree is made and removed within the same unprivileged child, so owner permissions
          // are all RemoveTree has to work with.
          RemoveTree(tree);
          return std::string(Exists(tree) ? "left behind" : "gone");
        },
        30);
    EXPECT_TRUE(child.exited) << "timed out: " << child.timed_out;
    // The child reports through its output text; only "gone" passes.
    EXPECT_EQ(child.output, "gone");
  }
}

}  // namespace
}  // namespace duplora::testing
