/*
 * Tests for building the copy plan. CorrelateListviews pairs every source with every destination
 * folder, source-major, into raw items joined by kRawSeparator. The preserve text decides how many
 * parent levels of the resolved source path are kept, and the duplicates switch renames clashing
 * destinations. SummaryItems, SummaryText, BuildSummary, ForEachSummaryItem, PlannedCopies and
 * RawItemsToSummaryItems are checked against one another and against
 * testing::LiteralCorrelateListviews, in both path styles.
 */
#include "copy/copy_plan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "copy/copy_item.h"
#include "core/errors.h"
#include "support/literal_plan.h"

namespace duplora::Copy {
namespace {

using Strings = std::vector<std::string>;

// Planned destinations only, in plan order.
Strings Planned(const Strings& sources, const Strings& destinations, const std::string& preserve,
                bool duplicates, PathStyle style) {
  // Planned keeps only the text after the first kRawSeparator of each raw item, which is the
  // planned destination.
  Strings out;
  for (const auto& raw : CorrelateListviews({sources, destinations, preserve, duplicates, style})) {
    const auto at = raw.find(kRawSeparator);
    out.push_back(raw.substr(at + std::string(kRawSeparator).size()));
  }
  return out;
}

// One table row: the style, both lists, preserve as the user typed it, the duplicates switch, and
// the expected destinations in plan order.
struct PlanCase {
  std::string name;
  PathStyle style;
  Strings sources;
  Strings destinations;
  std::string preserve;
  bool duplicates;
  Strings planned;
};

// The preserve text is read as a leading whole number. "2abc" reads as 2, "abc" and "" read as 0,
// and surrounding blanks are allowed. "-1", "1.5" and any count beyond the path's depth keep every
// level. For example, "2" on C:\test\text\testing\1.txt keeps text\testing, which gives
// D:\temp\text\testing\1.txt.
TEST(CopyPlan, PlannedDestinationsInBothStyles) {
  const auto W = PathStyle::Windows;
  const auto P = PathStyle::Posix;
  // Both sources have three folder levels, so counts 0 to 3 each add one level and 9 shows the
  // cap.
  const std::string src_w = "C:\\test\\text\\testing\\1.txt";
  const std::string src_p = "/test/text/testing/1.txt";
  const std::vector<PlanCase> cases = {
      {"count 0", W, {src_w}, {"D:\\temp"}, "0", false, {"D:\\temp\\1.txt"}},
      {"count 1", W, {src_w}, {"D:\\temp"}, "1", false, {"D:\\temp\\testing\\1.txt"}},
      {"count 2", W, {src_w}, {"D:\\temp"}, "2", false, {"D:\\temp\\text\\testing\\1.txt"}},
      {"count 3", W, {src_w}, {"D:\\temp"}, "3", false, {"D:\\temp\\test\\text\\testing\\1.txt"}},
      {"count 9", W, {src_w}, {"D:\\temp"}, "9", false, {"D:\\temp\\test\\text\\testing\\1.txt"}},
      {"trailing separator", W, {src_w}, {"D:\\temp\\"}, "1", false, {"D:\\temp\\testing\\1.txt"}},
      {"drive root", W, {src_w}, {"D:\\"}, "1", false, {"D:\\testing\\1.txt"}},
      {"network", W, {src_w}, {"\\\\srv\\share\\"}, "1", false, {"\\\\srv\\share\\testing\\1.txt"}},
      {"network keeps doubles",
       W,
       {src_w},
       {"\\\\srv\\\\share"},
       "0",
       false,
       {"\\\\srv\\\\share\\1.txt"}},
      {"doubled inside folds", W, {src_w}, {"D:\\a\\\\b\\"}, "0", false, {"D:\\a\\b\\1.txt"}},
      {"abc reads as 0", W, {src_w}, {"D:\\temp"}, "abc", false, {"D:\\temp\\1.txt"}},
      {"2abc reads as 2",
       W,
       {src_w},
       {"D:\\temp"},
       "2abc",
       false,
       {"D:\\temp\\text\\testing\\1.txt"}},
      {"-1 keeps all",
       W,
       {src_w},
       {"D:\\temp"},
       "-1",
       false,
       {"D:\\temp\\test\\text\\testing\\1.txt"}},
      {"1.5 keeps all",
       W,
       {src_w},
       {"D:\\temp"},
       "1.5",
       false,
       {"D:\\temp\\test\\text\\testing\\1.txt"}},
      {"blanks", W, {src_w}, {"D:\\temp"}, " 1 ", false, {"D:\\temp\\testing\\1.txt"}},
      {"empty text reads as 0", W, {src_w}, {"D:\\temp"}, "", false, {"D:\\temp\\1.txt"}},
      {"folder entry", W, {"C:\\a\\b\\c\\"}, {"D:\\temp"}, "1", false, {"D:\\temp\\c\\"}},
      {"network source counts empty level",
       W,
       {"\\\\srv\\share\\x.txt"},
       {"D:\\t"},
       "9",
       false,
       {"D:\\t\\srv\\share\\x.txt"}},
      {"renaming",
       W,
       {"C:\\a\\1.txt", "C:\\b\\1.txt", "C:\\c\\1.txt"},
       {"D:\\t"},
       "0",
       true,
       {"D:\\t\\1.txt", "D:\\t\\12.txt", "D:\\t\\13.txt"}},
      {"option off keeps duplicates",
       W,
       {"C:\\a\\1.txt", "C:\\b\\1.txt"},
       {"D:\\t"},
       "0",
       false,
       {"D:\\t\\1.txt", "D:\\t\\1.txt"}},
      {"several dots",
       W,
       {"C:\\a\\report.final.doc", "C:\\b\\report.final.doc"},
       {"D:\\t"},
       "0",
       true,
       {"D:\\t\\report.final.doc", "D:\\t\\report.final2.doc"}},
      {"no dot",
       W,
       {"C:\\a\\README", "C:\\b\\README"},
       {"D:\\t"},
       "0",
       true,
       {"D:\\t\\README", "D:\\t\\README2.README"}},
      {"leading dot",
       W,
       {"C:\\a\\.profile", "C:\\b\\.profile"},
       {"D:\\t"},
       "0",
       true,
       {"D:\\t\\.profile", "D:\\t\\.profile2..profile"}},
      {"per planned folder",
       W,
       {"C:\\a\\1.txt", "C:\\b\\1.txt"},
       {"D:\\t"},
       "1",
       true,
       {"D:\\t\\a\\1.txt", "D:\\t\\b\\1.txt"}},
      {"case-sensitive",
       W,
       {"C:\\a\\A.txt", "C:\\b\\a.txt"},
       {"D:\\t"},
       "0",
       true,
       {"D:\\t\\A.txt", "D:\\t\\a.txt"}},
      // A renamed name that is itself planned later takes the next number.
      {"first free number",
       W,
       {"C:\\a\\12.txt", "C:\\b\\1.txt", "C:\\c\\1.txt"},
       {"D:\\t"},
       "0",
       true,
       {"D:\\t\\12.txt", "D:\\t\\1.txt", "D:\\t\\13.txt"}},
      {"same folder twice",
       W,
       {"C:\\a\\1.txt"},
       {"D:\\t", "D:\\t\\"},
       "0",
       true,
       {"D:\\t\\1.txt", "D:\\t\\12.txt"}},
      {"folder entry twice",
       W,
       {"C:\\a\\c\\", "C:\\b\\c\\"},
       {"D:\\t"},
       "1",
       true,
       {"D:\\t\\c\\", "D:\\t\\c\\2."}},

      {"count 0", P, {src_p}, {"/temp"}, "0", false, {"/temp/1.txt"}},
      {"count 1", P, {src_p}, {"/temp"}, "1", false, {"/temp/testing/1.txt"}},
      {"count 2", P, {src_p}, {"/temp"}, "2", false, {"/temp/text/testing/1.txt"}},
      {"count 3", P, {src_p}, {"/temp"}, "3", false, {"/temp/test/text/testing/1.txt"}},
      {"count 9", P, {src_p}, {"/temp"}, "9", false, {"/temp/test/text/testing/1.txt"}},
      {"trailing separator", P, {src_p}, {"/temp/"}, "1", false, {"/temp/testing/1.txt"}},
      {"root", P, {src_p}, {"/"}, "1", false, {"/testing/1.txt"}},
      {"leading doubles fold", P, {src_p}, {"//mnt//x/"}, "1", false, {"/mnt/x/testing/1.txt"}},
      {"abc reads as 0", P, {src_p}, {"/temp"}, "abc", false, {"/temp/1.txt"}},
      {"2abc reads as 2", P, {src_p}, {"/temp"}, "2abc", false, {"/temp/text/testing/1.txt"}},
      {"-1 keeps all", P, {src_p}, {"/temp"}, "-1", false, {"/temp/test/text/testing/1.txt"}},
      {"1.5 keeps all", P, {src_p}, {"/temp"}, "1.5", false, {"/temp/test/text/testing/1.txt"}},
      {"folder entry", P, {"/a/b/c/"}, {"/temp"}, "1", false, {"/temp/c/"}},
      {"renaming",
       P,
       {"/a/1.txt", "/b/1.txt", "/c/1.txt"},
       {"/t"},
       "0",
       true,
       {"/t/1.txt", "/t/12.txt", "/t/13.txt"}},
      {"several dots",
       P,
       {"/a/report.final.doc", "/b/report.final.doc"},
       {"/t"},
       "0",
       true,
       {"/t/report.final.doc", "/t/report.final2.doc"}},
      {"no dot",
       P,
       {"/a/README", "/b/README"},
       {"/t"},
       "0",
       true,
       {"/t/README", "/t/README2.README"}},
      {"leading dot",
       P,
       {"/a/.profile", "/b/.profile"},
       {"/t"},
       "0",
       true,
       {"/t/.profile", "/t/.profile2..profile"}},
      {"per planned folder",
       P,
       {"/a/1.txt", "/b/1.txt"},
       {"/t"},
       "1",
       true,
       {"/t/a/1.txt", "/t/b/1.txt"}},
      {"case-sensitive", P, {"/a/A.txt", "/b/a.txt"}, {"/t"}, "0", true, {"/t/A.txt", "/t/a.txt"}},
      {"backslash is a name character", P, {"/a/x\\y.txt"}, {"/t"}, "1", false, {"/t/a/x\\y.txt"}},
  };
  for (const auto& c : cases) {
    // Case names repeat across the two styles, so the style prefix tells the failures apart.
    SCOPED_TRACE((c.style == PathStyle::Windows ? "[win] " : "[posix] ") + c.name);
    EXPECT_EQ(Planned(c.sources, c.destinations, c.preserve, c.duplicates, c.style), c.planned);
  }
}

// The components of a path in a style, empty ones included.
Strings Components(const std::string& path, PathStyle style) {
  Strings parts;
  std::size_t start = 0;
  // The first search starts at 0 and later ones start after the previous separator. When find
  // reaches npos, substr takes the rest of the path.
  for (auto at = path.find(Separator(style));; at = path.find(Separator(style), start)) {
    parts.push_back(path.substr(start, at == std::string::npos ? at : at - start));
    // Returning only after the last piece is pushed makes a trailing separator add an empty last
    // component.
    if (at == std::string::npos)
      return parts;
    start = at + 1;
  }
}

// Kept levels come from the source path with "." and ".." resolved: a ".." that has no
// folder name before it to cancel is no level, so the plan never climbs out of a
// destination folder, and the plan's text shows the resolved levels.
TEST(CopyPlan, DotNamesAreResolvedBeforeLevelsAreKept) {
  const auto W = PathStyle::Windows;
  const auto P = PathStyle::Posix;
  // Worked example: "/a/b/c/../f" resolves to /a/b/f, so count 1 keeps only b and gives /t/b/f.
  // For the network source, the ".." cancels share, leaving srv\x.txt under D:\t.
  const std::vector<PlanCase> cases = {
      {"leading .. of a relative path", P, {"x/../../f"}, {"dest/sub"}, "2", false, {"dest/sub/f"}},
      {".. above the root", P, {"/../../etc/f"}, {"/t"}, "9", false, {"/t/etc/f"}},
      {".. cancels the name before it", P, {"/a/b/../c/f"}, {"/t"}, "2", false, {"/t/a/c/f"}},
      {"count after resolving", P, {"/a/b/c/../f"}, {"/t"}, "1", false, {"/t/b/f"}},
      {"more .. than names", P, {"/a/../../b/f"}, {"/t"}, "9", false, {"/t/b/f"}},
      {"relative path of ..", P, {"../../f"}, {"/t"}, "5", false, {"/t/f"}},
      {"only ..", P, {"/../../../f"}, {"/t/"}, "-1", false, {"/t/f"}},
      {". is dropped", P, {"/a/./b/./f"}, {"/t"}, "2", false, {"/t/a/b/f"}},
      {"leading . stays the first name", P, {"./a/f"}, {"/t"}, "1", false, {"/t/a/f"}},
      {".. takes empty names with it", P, {"/a/b//../f"}, {"/t"}, "9", false, {"/t/a/f"}},
      {"folder entry", P, {"/a/b/../"}, {"/t"}, "1", false, {"/t/a/"}},
      {"folder entry of ..", P, {"/a/../"}, {"/t"}, "1", false, {"/t/"}},
      {"names with dots are names",
       P,
       {"/a/.../..b/.c/f"},
       {"/t"},
       "3",
       false,
       {"/t/.../..b/.c/f"}},
      {"renaming in the resolved folder",
       P,
       {"/a/x/../f", "/a/f"},
       {"/t"},
       "1",
       true,
       {"/t/a/f", "/t/a/f2.f"}},
      {"leading .. of a relative path", W, {"x\\..\\..\\f"}, {"D:\\t"}, "2", false, {"D:\\t\\f"}},
      {".. above the drive", W, {"C:\\..\\..\\w\\f"}, {"D:\\t"}, "9", false, {"D:\\t\\w\\f"}},
      {".. cancels the name before it",
       W,
       {"C:\\a\\b\\..\\c\\f"},
       {"D:\\t"},
       "2",
       false,
       {"D:\\t\\a\\c\\f"}},
      {". is dropped", W, {"C:\\a\\.\\b\\f"}, {"D:\\t\\"}, "9", false, {"D:\\t\\a\\b\\f"}},
      {"network destination",
       W,
       {"C:\\..\\a\\f"},
       {"\\\\srv\\share"},
       "9",
       false,
       {"\\\\srv\\share\\a\\f"}},
      {"network source",
       W,
       {"\\\\srv\\share\\..\\x.txt"},
       {"D:\\t"},
       "9",
       false,
       {"D:\\t\\srv\\x.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.style == PathStyle::Windows ? "[win] " : "[posix] ") + c.name);
    // One PlanInputs is used for every call, so all the outputs describe the same plan.
    const PlanInputs inputs{c.sources, c.destinations, c.preserve, c.duplicates, c.style};
    EXPECT_EQ(Planned(c.sources, c.destinations, c.preserve, c.duplicates, c.style), c.planned);
    // The plan's raw items must equal those of the literal reference build for the same inputs.
    EXPECT_EQ(CorrelateListviews(inputs), testing::LiteralCorrelateListviews(inputs));
    const Strings items = SummaryItems(inputs);
    const std::vector<PlannedCopy> pairs = PlannedCopies(inputs);
    ASSERT_EQ(items.size(), c.planned.size());
    ASSERT_EQ(pairs.size(), c.planned.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
      // Items are source-major. k divided by the destination count gives the source index, and k
      // modulo that count gives the destination folder. For example, with 2 destinations, item 3
      // is source 1 copied into destination 1.
      const std::string& source = c.sources[k / c.destinations.size()];
      EXPECT_EQ(items[k], source + kWillBeCopiedTo + c.planned[k]);
      EXPECT_EQ(pairs[k].source, source);
      EXPECT_EQ(pairs[k].destination, c.planned[k]);
      // Below the destination folder no name is "." or "..".
      const Strings folder = Components(c.destinations[k % c.destinations.size()], c.style);
      const Strings planned = Components(c.planned[k], c.style);
      for (std::size_t i = folder.size(); i < planned.size(); ++i) {
        EXPECT_NE(planned[i], ".");
        EXPECT_NE(planned[i], "..");
      }
    }
  }
}

// Three sources and two destinations give six items, each source's items adjacent.
TEST(CopyPlan, SourceMajorItemsAndSummaryText) {
  const Strings sources = {"C:\\s1.txt", "C:\\s2.txt", "C:\\s3.txt"};
  const Strings destinations = {"D:\\d1", "D:\\d2"};
  const PlanInputs inputs{sources, destinations, "0", false, PathStyle::Windows};
  Strings items = CorrelateListviews(inputs);
  ASSERT_EQ(items.size(), 6u);
  // A raw item holds the separator text itself between source and destination.
  EXPECT_EQ(items[0], "C:\\s1.txt|agksdfjmySEPERATZZZ|D:\\d1\\s1.txt");
  // The items are turned in place: each separator becomes the joining text " will be copied to ".
  RawItemsToSummaryItems(inputs, items);
  EXPECT_EQ(items, (Strings{
                       "C:\\s1.txt will be copied to D:\\d1\\s1.txt",
                       "C:\\s1.txt will be copied to D:\\d2\\s1.txt",
                       "C:\\s2.txt will be copied to D:\\d1\\s2.txt",
                       "C:\\s2.txt will be copied to D:\\d2\\s2.txt",
                       "C:\\s3.txt will be copied to D:\\d1\\s3.txt",
                       "C:\\s3.txt will be copied to D:\\d2\\s3.txt",
                   }));
  // SummaryText ends every item with CRLF, the last one included, and an empty list gives empty
  // text.
  EXPECT_EQ(SummaryText({items[0], items[1]}),
            "C:\\s1.txt will be copied to D:\\d1\\s1.txt\r\n"
            "C:\\s1.txt will be copied to D:\\d2\\s1.txt\r\n");
  EXPECT_EQ(SummaryText({}), "");
}

// The summary made as one text (over the memory of an earlier, larger one) and the items
// handed out one by one are the item texts, the summary text and the splits of SummaryItems.
void ExpectSummaryMatches(const PlanInputs& inputs) {
  // The splits that SummaryItems records are the reference for the splits BuildSummary must
  // produce.
  SummarySplits splits;
  const Strings items = SummaryItems(inputs, &splits);
  Summary summary;
  // Filling text, starts and splits beforehand checks that BuildSummary replaces them rather than
  // adding to them.
  summary.text.assign(100000, 'x');
  summary.starts.assign(500, 7);
  summary.splits.emplace(3, 1);
  BuildSummary(inputs, summary);
  EXPECT_EQ(summary.text, SummaryText(items));
  // Count and Item(k) must give back each item from the single built text.
  ASSERT_EQ(summary.Count(), items.size());
  for (std::size_t k = 0; k < items.size(); ++k)
    EXPECT_EQ(summary.Item(k), items[k]) << k;
  EXPECT_EQ(summary.splits, splits);
  Strings streamed;
  // The streamed items must arrive in the same order as those SummaryItems returns.
  ForEachSummaryItem(inputs, [&](std::string_view item) { streamed.emplace_back(item); });
  EXPECT_EQ(streamed, items);
}

// The plan has 2 sources times 2 destinations, so 4 items. Starting vectors of 0, 1, 4 and 9 long
// items check that the overloads writing into existing storage end with exactly the plan's items
// and text.
TEST(CopyPlan, ItemsAndTextWrittenOverEarlierOnes) {
  const Strings sources = {"/a/1.txt", "/b/1.txt"};
  const PlanInputs inputs{sources, {"/t", "/u"}, "0", true, PathStyle::Posix};
  const Strings fresh = SummaryItems(inputs);
  for (const std::size_t earlier : {0u, 1u, 4u, 9u}) {
    SCOPED_TRACE(earlier);
    Strings items(earlier, std::string(300, 'x'));
    SummaryItems(inputs, items);
    EXPECT_EQ(items, fresh);
    std::string text(5000, 'y');
    SummaryText(items, text);
    EXPECT_EQ(text, SummaryText(fresh));
  }
}

// Only the separator the plan put between source and planned destination becomes the
// joining text: names holding the separator's text or the joining text keep their bytes,
// and each item is taken apart into the pair that was planned.
TEST(CopyPlan, NamesKeepTheirBytesAndOnlyThePlansSeparatorIsTurned) {
  // The joining text j is what the raw separator token turns into.
  const std::string token = kRawSeparator;
  const std::string j = kWillBeCopiedTo;
  struct Case {
    std::string name;
    Strings sources;
    Strings destinations;
    std::string preserve;
    Strings planned;
    bool split_recorded;  // the item holds the joining text elsewhere too
  };
  const std::vector<Case> cases = {
      {"token in a source name",
       {"/a/x" + token + "y"},
       {"/t"},
       "0",
       {"/t/x" + token + "y"},
       false},
      {"token in a destination folder",
       {"/a/f.txt"},
       {"/w/tok" + token + "dir"},
       "0",
       {"/w/tok" + token + "dir/f.txt"},
       false},
      {"token in a kept level",
       {"/a/l" + token + "m/f.txt"},
       {"/t"},
       "1",
       {"/t/l" + token + "m/f.txt"},
       false},
      {"token's text ending where the separator begins",
       {"/a/e|agksdfjmySEPERATZZZ"},
       {"/t"},
       "0",
       {"/t/e|agksdfjmySEPERATZZZ"},
       false},
      {"token and joining text together",
       {"/a/p" + token + "q" + j + "r"},
       {"/d" + j + "e" + token},
       "0",
       {"/d" + j + "e" + token + "/p" + token + "q" + j + "r"},
       true},
      {"ordinary names", {"/a/1.txt"}, {"/t", "/u"}, "1", {"/t/a/1.txt", "/u/a/1.txt"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlanInputs inputs{c.sources, c.destinations, c.preserve, false, PathStyle::Posix};
    const std::vector<PlannedCopy> pairs = PlannedCopies(inputs);
    SummarySplits splits;
    const Strings items = SummaryItems(inputs, &splits);
    Strings raw = CorrelateListviews(inputs);
    ASSERT_EQ(items.size(), c.planned.size());
    ASSERT_EQ(pairs.size(), c.planned.size());
    // splits gets an entry for every item only when the joining text also occurs elsewhere in the
    // items. Otherwise it stays empty and the one-argument SplitSummaryItem must still find the
    // right join.
    EXPECT_EQ(splits.size(), c.split_recorded ? items.size() : 0u);
    for (std::size_t k = 0; k < items.size(); ++k) {
      const std::string& source = c.sources[k / c.destinations.size()];
      EXPECT_EQ(raw[k], source + token + c.planned[k]);
      EXPECT_EQ(items[k], source + j + c.planned[k]);
      EXPECT_EQ(pairs[k].source, source);
      EXPECT_EQ(pairs[k].destination, c.planned[k]);
      const auto split = splits.find(k);
      // A recorded split position is passed on so the item is cut at the join the plan made, not
      // at a look-alike inside a name.
      const PlannedCopy taken = split == splits.end() ? SplitSummaryItem(items[k])
                                                      : SplitSummaryItem(items[k], split->second);
      EXPECT_EQ(taken.source, source);
      EXPECT_EQ(taken.destination, c.planned[k]);
    }
    // Turning raw items after the fact must give the same texts as SummaryItems, even with the
    // token inside names.
    RawItemsToSummaryItems(inputs, raw);
    EXPECT_EQ(raw, items);
    ExpectSummaryMatches(inputs);
  }
}

// Raw items that do not match the plan built from the inputs throw AppError, whether they are
// reordered, fewer, or empty strings.
TEST(CopyPlan, RawItemsOfAnotherPlanAreRefused) {
  const Strings sources = {"/a/1.txt", "/a/22.txt"};
  const Strings destinations = {"/t"};
  const PlanInputs inputs{sources, destinations, "0", false, PathStyle::Posix};
  Strings raw = CorrelateListviews(inputs);
  Strings swapped = {raw[1], raw[0]};
  EXPECT_THROW(RawItemsToSummaryItems(inputs, swapped), AppError);
  Strings fewer = {raw[0]};
  EXPECT_THROW(RawItemsToSummaryItems(inputs, fewer), AppError);
  Strings empty_items = {"", ""};
  EXPECT_THROW(RawItemsToSummaryItems(inputs, empty_items), AppError);
}

TEST(CopyPlan, EmptyListsGiveAnEmptyPlan) {
  // Either list being empty gives no items, and the prefilled summary must end up empty too.
  ExpectSummaryMatches({{}, {"/t"}, "0", true, PathStyle::Posix});
  ExpectSummaryMatches({{"/a/1.txt"}, {}, "0", true, PathStyle::Posix});
  EXPECT_TRUE(CorrelateListviews({{}, {"/t"}, "0", true, PathStyle::Posix}).empty());
  EXPECT_TRUE(CorrelateListviews({{"/a/1.txt"}, {}, "0", true, PathStyle::Posix}).empty());
  EXPECT_TRUE(CorrelateListviews({{}, {}, "0", false, PathStyle::Posix}).empty());
}

// Random lists with many clashing names, including names that look like renamed ones,
// against the build that searches every earlier destination; the item texts made in one
// step against the raw items turned afterwards.
TEST(CopyPlan, FastDuplicateSearchMatchesTheLinearOne) {
  // The fixed seed makes every run draw the same lists, so a failure can be repeated.
  std::mt19937 random(20240831);
  // The names include ones that look like renamed results (12.txt, a2.doc, README2.README, x2.)
  // and an empty name, so renaming has to skip numbers already in use.
  const Strings names = {"1.txt",    "12.txt", "13.txt", "a.doc",
                         "A.doc",    "a2.doc", "README", "README2.README",
                         ".profile", "x.",     "x2.",    "report.final.doc",
                         ""};
  // The folders mix doubled separators, the root, and "." and ".." forms, so resolution changes
  // which names clash.
  const Strings folders = {"/a/", "/b/",      "/a/b/", "/c/d/e/", "/b//",
                           "/",   "/a/../b/", "/../",  "/./c/../"};
  for (int round = 0; round < 3; ++round) {
    for (const PathStyle style : {PathStyle::Posix, PathStyle::Windows}) {
      const char sep = Separator(style);
      // native rewrites '/' as the current style's separator, so one table serves both styles.
      const auto native = [&](std::string s) {
        for (char& ch : s) {
          if (ch == '/')
            ch = sep;
        }
        return s;
      };
      Strings sources;
      for (int i = 0; i < 300; ++i) {
        sources.push_back(
            native(folders[random() % folders.size()] + names[random() % names.size()]));
      }
      // Six destinations alternate between /t and /t/, which name one folder, so clashes pile up
      // there. The last destination holds the raw separator text.
      Strings destinations;
      for (int i = 0; i < 6; ++i)
        destinations.push_back(native(i % 2 ? "/t/" : "/t"));
      destinations.push_back(native("/u/v"));
      destinations.push_back(native("/w|agksdfjmySEPERATZZZ"));
      // preserve is "0", "1" or "2", chosen at random per round and style.
      const std::string preserve = std::to_string(random() % 3);
      const PlanInputs inputs{sources, destinations, preserve, true, style};
      SCOPED_TRACE("round " + std::to_string(round) + " preserve " + preserve);
      // The raw items must match the reference build, and turning them afterwards must match the
      // items SummaryItems makes in one step.
      Strings raw = CorrelateListviews(inputs);
      EXPECT_EQ(raw, testing::LiteralCorrelateListviews(inputs));
      RawItemsToSummaryItems(inputs, raw);
      EXPECT_EQ(SummaryItems(inputs), raw);
      ExpectSummaryMatches(inputs);
    }
  }
}

}  // namespace
}  // namespace duplora::Copy
