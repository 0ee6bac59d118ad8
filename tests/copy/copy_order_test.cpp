/*
 * Tests for the copy order checks. They cover how ComparedName folds names, how FootprintTaker
 * turns a PlannedCopy into an ItemFootprint of read and written entry keys resolved against a real
 * TempDir tree with symbolic links, and how RunOrder::Add returns the earlier item indices a new
 * item has to follow. The Footprints helper keeps one taker across calls so that keys from
 * separate items can be compared.
 */
#include "copy/copy_order.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace duplora::Copy {
namespace {

using duplora::testing::TempDir;

// The cases expect ComparedName to lowercase ASCII letters and to drop trailing dots and blanks.
// An empty result marks a name that cannot be compared on its own, and "..." folds to that empty
// result as well.
TEST(CopyOrder, ComparedNamesFoldWhatLenientFileSystemsFold) {
  const struct {
    std::string name;
    std::string compared;
  } cases[] = {
      {"Report.TXT", "report.txt"},
      {"a.txt.", "a.txt"},  // trailing dots and blanks are dropped by some
      {"a.txt . ", "a.txt"},
      {"caf\xC3\xA9.txt", ""},  // beyond ASCII: the whole folder
      {"LONGFI~1.TXT", ""},     // a short alias of another name
      {"...", ""},
      {"a b", "a b"},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE tags each failure with its case name, since every case runs inside one test.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComparedName(c.name), c.compared);
  }
}

// The footprints of a few items taken together, as a run takes a stretch of them.
struct Footprints {
  // Every Of call goes through this one taker, and the tests compare keys only between calls on
  // the same taker.
  FootprintTaker taker;
  ItemFootprint Of(const std::string& source, const std::string& destination) {
    return taker.Take({source, destination});
  }
};

// The write key names the destination entry as the file system resolves it. A link to the folder,
// doubled separators, "." and "..", and letter case all reach the key of d/real/1.txt. Another
// name or another folder does not.
TEST(CopyOrder, DestinationsMeetWhereTheFileSystemMakesThemMeet) {
  TempDir tmp;
  const std::string src = tmp.Write("src/1.txt", "1");
  tmp.MakeDir("d/real");
  // d/link points at d/real, so a destination spelled through the link has to resolve to the same
  // folder.
  ASSERT_EQ(::symlink((tmp / "d/real").c_str(), (tmp / "d/link").c_str()), 0);
  Footprints f;
  const EntryKey one = f.Of(src, tmp / "d/real/1.txt").writes;
  const struct {
    std::string destination;
    bool same;
  } cases[] = {
      {tmp / "d/real/1.txt", true},
      {tmp / "d/link/1.txt", true},     // through a link to the
                                        // folder
      {tmp / "d//real/./1.txt", true},  // spelled differently
      {tmp / "d/real/../real/1.TXT", true},
      {tmp / "d/real/2.txt", false},
      {tmp / "d/1.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    const ItemFootprint footprint = f.Of(src, c.destination);
    // ASSERT stops a case before its writes are compared if the item came out marked alone.
    ASSERT_FALSE(footprint.alone);
    EXPECT_EQ(footprint.writes == one, c.same);
  }
}

// When the destination folder does not exist yet, the key is taken at the first missing level
// below an existing folder. Every item under d/new or d/NEW gets the key of d/new, while d/other
// and d/old/new get keys of their own.
TEST(CopyOrder, NewFoldersAreNamedByTheFirstMissingLevel) {
  TempDir tmp;
  const std::string src = tmp.Write("src/1.txt", "1");
  tmp.Write("d/file", "in the way");
  tmp.MakeDir("d/old");
  Footprints f;
  const EntryKey a = f.Of(src, tmp / "d/new/x/a.txt").writes;
  // Every copy that makes or fills the new folder meets the others there.
  EXPECT_EQ(f.Of(src, tmp / "d/new/b.txt").writes, a);
  EXPECT_EQ(f.Of(src, tmp / "d/NEW/y/c.txt").writes, a);
  EXPECT_EQ(f.Of(src, tmp / "d/new").writes, a);  // a file where the folder would be
  EXPECT_FALSE(f.Of(src, tmp / "d/other/a.txt").writes == a);
  // d/old exists, so here the first missing level is d/old/new and not d/new.
  EXPECT_FALSE(f.Of(src, tmp / "d/old/new/a.txt").writes == a);
  // A file standing where a folder is wanted: its own entry decides.
  EXPECT_EQ(f.Of(src, tmp / "d/file/a.txt").writes, f.Of(src, tmp / "d/file").writes);
  // A relative path meets its absolute spelling.
  char* here = ::getcwd(nullptr, 0);
  // chdir makes "d/new/z.txt" resolve against tmp. The old working directory is put back before
  // the comparison so that later tests are unaffected.
  ASSERT_EQ(::chdir(tmp.path().c_str()), 0);
  const EntryKey relative = f.Of(src, "d/new/z.txt").writes;
  EXPECT_EQ(::chdir(here), 0);
  ::free(here);
  EXPECT_EQ(relative, a);
}

// Items the taker cannot judge are marked alone. These are a folder item (trailing separator), a
// destination that is a link or passes through a dangling one, a dangling source link, and a ".."
// destination. A missing source, or a source that links to a file, still gets an ordinary
// footprint.
TEST(CopyOrder, ItemsThatCannotBeJudgedRunAlone) {
  TempDir tmp;
  const std::string src = tmp.Write("src/1.txt", "1");
  tmp.Write("d/target.txt", "t");
  ASSERT_EQ(::symlink((tmp / "d/target.txt").c_str(), (tmp / "d/link.txt").c_str()), 0);
  ASSERT_EQ(::symlink((tmp / "nowhere").c_str(), (tmp / "d/dangling").c_str()), 0);
  const struct {
    std::string what;
    PlannedCopy item;
    bool alone;
  } cases[] = {
      {"folder item", {tmp / "src/", tmp / "d/src/"}, true},
      {"destination is a link", {src, tmp / "d/link.txt"}, true},
      {"destination through a dangling link", {src, tmp / "d/dangling/1.txt"}, true},
      {"source is a dangling link", {tmp / "d/dangling", tmp / "d/x.txt"}, true},
      {"destination named ..", {src, tmp / "d/.."}, true},
      {"source through a dangling link", {tmp / "d/dangling/1.txt", tmp / "d/x.txt"}, true},
      {"plain file item", {src, tmp / "d/x.txt"}, false},
      {"missing source", {tmp / "src/gone.txt", tmp / "d/x.txt"}, false},
      {"source is a link to a file", {tmp / "d/link.txt", tmp / "d/x.txt"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FootprintTaker taker;
    EXPECT_EQ(taker.Take(c.item).alone, c.alone);
  }
  // A source link is read through: its target's entry counts as read too.
  FootprintTaker taker;
  const ItemFootprint through = taker.Take({tmp / "d/link.txt", tmp / "e/x.txt"});
  const ItemFootprint target = taker.Take({src, tmp / "d/target.txt"});
  // reads holds two keys. The one at index 1 is the link target's entry, equal to the write key of
  // an item that copies onto d/target.txt.
  ASSERT_EQ(through.reads.size(), 2u);
  EXPECT_EQ(through.reads[1], target.writes);
}

// Each expected list is what Add returns for that step: the earlier indices it must follow. A
// writer waits for the last writer of its key and for every reader since. A reader waits for the
// last writer. An empty name stands for the whole folder.
TEST(CopyOrder, RunOrderWaitsForWritersAndForReadersBeforeAWrite) {
  // d and s differ, so keys in the two folders never meet.
  const FolderId d{1, 10};
  const FolderId s{1, 20};
  auto item = [](std::vector<EntryKey> reads, EntryKey writes) {
    ItemFootprint footprint;
    footprint.reads = std::move(reads);
    footprint.writes = std::move(writes);
    return footprint;
  };
  const struct {
    std::string what;
    ItemFootprint footprint;
    std::vector<std::size_t> after;
  } steps[] = {
      {"0: s/a to d/x", item({{s, "a"}}, {d, "x"}), {}},
      {"1: s/a to d/y reads beside 0", item({{s, "a"}}, {d, "y"}), {}},
      {"2: s/b to d/x after the last writer of d/x", item({{s, "b"}}, {d, "x"}), {0}},
      {"3: d/x to d/z reads what 2 wrote", item({{d, "x"}}, {d, "z"}), {2}},
      {"4: s/c to s/a waits for every reader of s/a", item({{s, "c"}}, {s, "a"}), {0, 1}},
      {"5: the whole of d meets every name in it", item({{s, "c"}}, {d, ""}), {1, 2, 3}},
      {"6: d/q meets the whole folder", item({{s, "c"}}, {d, "q"}), {5}},
  };
  RunOrder order;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].what);
    // Step 2 waits only for 0, because 1 wrote d/y. Step 4 writes s/a, which 0 and 1 both read.
    // Step 5 covers all of d: it waits for 1 (d/y), 2 (last writer of d/x) and 3 (d/z), but not 0,
    // which 2 already follows. Step 6 needs only 5, which already follows the rest.
    EXPECT_EQ(order.Add(i, steps[i].footprint), steps[i].after);
  }
}

}  // namespace
}  // namespace duplora::Copy
