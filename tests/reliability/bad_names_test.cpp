// Names that trip up careless code, planned and copied: every one arrives byte for byte
// or is reported, and nothing is written outside the plan (not even beside the program's
// working folder).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "copy/copy_item.h"
#include "copy/copy_plan.h"
#include "core/errors.h"
#include "core/messages.h"
#include "fs/file_descriptor.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora {
namespace {

using testing::InEmptyWorkingFolder;
using testing::OutcomeLines;
using testing::ReadFile;
using testing::RunItems;
using testing::Snapshot;
using testing::TempDir;
using testing::TreeSnapshot;

// Every entry of `after` that is not in `before` must be one of the planned paths or a
// folder on the way to one; every entry of `before` must be unchanged.
void ExpectOnlyPlannedChanges(const TreeSnapshot& before, const TreeSnapshot& after,
                              const std::string& root, const std::vector<std::string>& planned) {
  for (const auto& [path, entry] : before) {
    const auto it = after.find(path);
    if (it == after.end()) {
      ADD_FAILURE() << "gone: " << path;
    } else if (!(it->second == entry)) {
      bool was_planned = false;
      for (const auto& p : planned)
        was_planned = was_planned || root + "/" + path == p;
      EXPECT_TRUE(was_planned) << "changed outside the plan: " << path;
    }
  }
  for (const auto& [path, entry] : after) {
    if (before.count(path) != 0)
      continue;
    const std::string full = root + "/" + path;
    bool on_the_way = false;
    for (const auto& p : planned) {
      on_the_way = on_the_way || p == full || p == full + "/" ||
                   (entry.type == 'd' && p.compare(0, full.size() + 1, full + "/") == 0);
    }
    EXPECT_TRUE(on_the_way) << "written outside the plan: " << path;
  }
}

TEST(BadNames, EveryOddNameIsPlannedAndCopiedByteForByte) {
  TempDir tmp;
  const std::vector<std::string> names = {
      "line\nbreak.txt",
      "carriage\rreturn.txt",
      "back\\slash\\.txt",
      "-leading-dash.txt",
      "--",
      "question?.txt",
      "star*.txt",
      "  blanks at both ends  ",
      "\xff\xfe not UTF-8 \x80\xc0.txt",
      "tab\there.txt",
      std::string(255, 'n'),
      std::string(251, 'm') + ".txt",
      "x will be copied to y.txt",  // the summary's joining text inside a name
      "..txt",
      "...",
  };
  std::vector<std::string> sources;
  for (std::size_t i = 0; i < names.size(); ++i)
    sources.push_back(tmp.Write("src/" + names[i], "content " + std::to_string(i)));
  // The short name a careless split of the joining-text name would copy.
  sources.push_back(tmp.Write("src/x", "plain x"));
  tmp.MakeDir("d");
  std::vector<std::string> destinations = {tmp / "d", tmp / "d"};  // twice: renamed copies
  const auto before = Snapshot(tmp.path());

  Copy::SummarySplits splits;
  const auto items = Copy::SummaryItems(
      {sources, destinations, "1", /*duplicate_option=*/true, PathStyle::Posix}, &splits);
  ASSERT_EQ(items.size(), 2 * sources.size());
  std::vector<std::string> planned;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const auto split = splits.find(k);
    planned.push_back((split == splits.end() ? Copy::SplitSummaryItem(items[k])
                                             : Copy::SplitSummaryItem(items[k], split->second))
                          .destination);
  }
  testing::PlanRun run;
  {
    const InEmptyWorkingFolder cwd;
    run = RunItems(items, {}, {}, &splits);
  }

  // The second copy of a long name is renamed with a number inserted and its extension
  // repeated or kept: past the 255 bytes a name may hold, it is reported.
  const auto too_long = [&](std::size_t k) {
    return k % 2 == 1 && names.size() > k / 2 && names[k / 2].size() >= 250;
  };
  std::string expected;
  for (std::size_t k = 0; k < items.size(); ++k)
    expected += too_long(k) ? "failed: " + SystemErrorText(ENAMETOOLONG) + "\n" : "ok\n";
  EXPECT_EQ(OutcomeLines(run), expected);
  for (std::size_t k = 0; k < items.size(); ++k) {
    SCOPED_TRACE(items[k]);
    if (!too_long(k)) {
      EXPECT_EQ(ReadFile(planned[k]), ReadFile(sources[k / 2]));
    }
  }
  ExpectOnlyPlannedChanges(before, Snapshot(tmp.path()), tmp.path(), planned);
}

TEST(BadNames, ItemsWhoseNamesHoldTheJoiningTextAreTakenApartAsPlanned) {
  const std::string token = "|agksdfjmySEPERATZZZ|";
  const std::string j = " will be copied to ";
  struct Case {
    std::string source;
    std::string source_part;  // of the summary item, as the run takes it
    std::string destination_part;
  };
  const std::vector<Case> cases = {
      {"/s/plain.txt", "/s/plain.txt", "/d" + j + "e/plain.txt"},
      {"/s/x" + j + "y", "/s/x" + j + "y", "/d" + j + "e/x" + j + "y"},
      // The raw separator's text inside a name is kept as it is.
      {"/s/a" + token + "b", "/s/a" + token + "b", "/d" + j + "e/a" + token + "b"},
      // A name ending with the joining text but its last blank: the item's first joining
      // text begins inside the source.
      {"/s/n will be copied to", "/s/n will be copied to", "/d" + j + "e/n will be copied to"},
  };
  std::vector<std::string> sources;
  for (const auto& c : cases)
    sources.push_back(c.source);
  const std::vector<std::string> destinations = {"/d" + j + "e"};
  Copy::SummarySplits splits;
  const auto items =
      Copy::SummaryItems({sources, destinations, "0", false, PathStyle::Posix}, &splits);
  ASSERT_EQ(items.size(), cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].source);
    ASSERT_EQ(splits.count(k), 1u);
    const auto planned = Copy::SplitSummaryItem(items[k], splits.at(k));
    EXPECT_EQ(planned.source, cases[k].source_part);
    EXPECT_EQ(planned.destination, cases[k].destination_part);
  }
  // Without such names nothing is recorded: the separator's text in a name is no joining
  // text.
  Copy::SummaryItems({sources, {"/d"}, "0", false, PathStyle::Posix}, &splits);
  EXPECT_EQ(splits.size(), 2u);
  EXPECT_EQ(splits.count(2), 0u);
  Copy::SummaryItems({{"/s/plain.txt"}, {"/d"}, "0", false, PathStyle::Posix}, &splits);
  EXPECT_TRUE(splits.empty());
}

// Makes the folders of a path one level at a time and answers it.
std::string MakeDeepFolder(const std::string& base, std::size_t length) {
  std::string path = base;
  EXPECT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
  while (path.size() + 1 < length) {
    const std::size_t part = std::min<std::size_t>(200, length - path.size() - 1);
    path.push_back('/');
    path.append(part, 'p');
    EXPECT_EQ(::mkdir(path.c_str(), 0755), 0) << path.size();
  }
  return path;
}

TEST(BadNames, PathsNearTheLengthLimit) {
  TempDir tmp;
  // A source whose path is as long as a path may be.
  const std::string deep = MakeDeepFolder(tmp / "s", PATH_MAX - 1 - 10);
  const std::string source = deep + "/" + std::string(PATH_MAX - 1 - deep.size() - 1, 'f');
  ASSERT_EQ(source.size(), static_cast<std::size_t>(PATH_MAX - 1));
  {
    const FileDescriptor fd(::open(source.c_str(), O_WRONLY | O_CREAT, 0644));
    ASSERT_GE(fd.get(), 0);
    ASSERT_EQ(::write(fd.get(), "deep", 4), 4);
  }
  // A destination folder so long that only a short name still fits below it.
  const std::string long_folder = MakeDeepFolder(tmp / "d", PATH_MAX - 1 - 2);
  const std::string short_source = tmp.Write("a", "short");
  const auto before = Snapshot(tmp.path());

  const auto run = RunItems({
      source + " will be copied to " + tmp / "t/deep.txt",
      short_source + " will be copied to " + long_folder + "/a",
      // Every level of the long source kept below another folder: too long to exist.
      source + " will be copied to " + tmp / "t" + source,
  });

  EXPECT_EQ(OutcomeLines(run), "ok\nok\nfailed: " + SystemErrorText(ENAMETOOLONG) + "\n");
  EXPECT_EQ(ReadFile(tmp / "t/deep.txt"), "deep");
  EXPECT_EQ(ReadFile(long_folder + "/a"), "short");
  ExpectOnlyPlannedChanges(before, Snapshot(tmp.path()), tmp.path(),
                           {tmp / "t/deep.txt", long_folder + "/a", tmp / "t" + source});
}

TEST(BadNames, APathWithANulByteNamesNothing) {
  TempDir tmp;
  const std::string source = tmp.Write("s/a.txt", "a");
  tmp.MakeDir("d");
  const std::string nul("\0", 1);
  const auto before = Snapshot(tmp.path());

  // The system would read each path only up to the NUL: another file, another folder.
  const auto run = RunItems({
      source + nul + "/b.txt will be copied to " + tmp / "d/b.txt",
      source + " will be copied to " + tmp / "d" + nul + "/x/a.txt",
      tmp / "s/" + nul + " will be copied to " + tmp / "d/" + nul + "/",
  });

  EXPECT_EQ(OutcomeLines(run), "failed: " + std::string(Text::kSourceNotFound) +
                                   "\nfailed: " + SystemErrorText(EINVAL) +
                                   "\nfailed: " + SystemErrorText(EINVAL) + "\n");
  EXPECT_EQ(Snapshot(tmp.path()), before);
}

}  // namespace
}  // namespace duplora
