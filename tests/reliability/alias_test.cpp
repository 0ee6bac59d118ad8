// Destinations that are the source under another name: each such item is refused and
// reported, the source stays as it was, and the other items still run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/messages.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora {
namespace {

using testing::OutcomeLines;
using testing::PlanItems;
using testing::ReadFile;
using testing::RunItems;
using testing::Snapshot;
using testing::TempDir;
using testing::TemporaryFilesBelow;

// Six of the seven destinations reach folder a: the folder itself, paths through "." and "..",
// doubled separators, a symlink, and h, which holds a hard link to the same file. Only "other" is
// a different place.
TEST(Aliases, AFileIsNeverCopiedOntoItself) {
  TempDir tmp;
  const std::string source = tmp.Write("a/f.txt", "the only copy");
  tmp.Write("a/sub/g.txt", "g");
  tmp.MakeDir("b");
  tmp.MakeDir("h");
  // The hard link makes h/f.txt the same file as the source under another folder, so copying into
  // h would write the source onto itself.
  ASSERT_EQ(::link(source.c_str(), (tmp / "h/f.txt").c_str()), 0);
  ASSERT_EQ(::symlink((tmp / "a").c_str(), (tmp / "alink").c_str()), 0);
  const std::vector<std::string> destinations = {
      tmp / "a",     tmp / "./a/.", tmp / "b/../a", tmp.path() + "//a//",
      tmp / "alink", tmp / "h",     tmp / "other"};
  const auto before = Snapshot(tmp / "a");

  const auto run = RunItems(PlanItems({source}, destinations));

  const std::string same = "failed: " + std::string(Text::kSameFile) + "\n";
  // Outcomes follow destination order: six refusals with kSameFile, then the copy into "other".
  EXPECT_EQ(OutcomeLines(run), same + same + same + same + same + same + "ok\n");
  EXPECT_EQ(Snapshot(tmp / "a"), before);
  // The linked file still holds the content, so the refusal left the shared file untouched.
  EXPECT_EQ(ReadFile(tmp / "h/f.txt"), "the only copy");
  EXPECT_EQ(ReadFile(tmp / "other/f.txt"), "the only copy");
  // Refused items leave no temporary files anywhere below the test folder.
  EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
}

TEST(Aliases, AFolderIsNeverCopiedIntoItself) {
  TempDir tmp;
  tmp.Write("a/f.txt", "f");
  tmp.Write("a/sub/g.txt", "g");
  tmp.MakeDir("b");
  ASSERT_EQ(::symlink((tmp / "a").c_str(), (tmp / "alink").c_str()), 0);
  // sublink points into the source, so a copy through it would also land inside a.
  ASSERT_EQ(::symlink((tmp / "a/sub").c_str(), (tmp / "sublink").c_str()), 0);
  // Preserve 0: the folder's content goes straight into each destination.
  const std::vector<std::string> destinations = {
      tmp / "a",     tmp / "./a/.",   tmp / "b/../a",       tmp / "alink",
      tmp / "a/sub", tmp / "sublink", tmp / "a/new/deeper", tmp / "other"};
  const auto before = Snapshot(tmp / "a");

  const auto run = RunItems(PlanItems({tmp / "a/"}, destinations));

  // All seven refusals use kInsideSource. That includes a/new/deeper, which does not exist yet but
  // would lie inside the source.
  const std::string inside = "failed: " + std::string(Text::kInsideSource) + "\n";
  EXPECT_EQ(OutcomeLines(run),
            inside + inside + inside + inside + inside + inside + inside + "ok\n");
  EXPECT_EQ(Snapshot(tmp / "a"), before);
  // The one allowed destination receives a full copy equal to the source's snapshot.
  EXPECT_EQ(Snapshot(tmp / "other"), before);
  EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace duplora
