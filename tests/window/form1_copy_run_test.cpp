// "Start Copying" in the window: the run over the summary items with the progress bar,
// the pointer, the busy flag and the closing box, in temporary folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/app_title.h"
#include "core/errors.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "window/form1_copy_window.h"

namespace duplora {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Builds the exact text of the run's error box: the system error description, then the click
// handler and the step number passed in, then the closing request, with the same CR and LF
// separators, because the tests compare box texts byte for byte.
std::string TrapText(const std::string& description, int step) {
  return description + "\r\nin Tessaro2021/08/31.Form1.PushButton2_Click at line " +
         std::to_string(step) + "\r\rPlease email screenshot of this message to " +
         "support@duplora.example.com";
}

// Adds nothing of its own: the shown and exposed window, Plan, Start, the harness h and the
// temporary folder tmp all come from CopyWindow.
class Form1CopyRun : public testing::CopyWindow {};

// An empty summary must refuse each click with its own box and leave the busy flag clear. If the
// refusal left RunBusy set, the second click would be ignored and only one call would be recorded.
TEST_F(Form1CopyRun, AnEmptySummaryCopiesNothing) {
  for (int click = 0; click < 2; ++click) {
    Start();
    EXPECT_FALSE(form->RunBusy());
  }
  ASSERT_EQ(h.ui.calls.size(), 2u);  // the button works again after the first box
  for (const auto& call : h.ui.calls) {
    EXPECT_EQ(call.text, "No files added.");
    EXPECT_EQ(call.style, 0);
    EXPECT_EQ(call.title, ApplicationTitle());
  }
}

// Two sources, one of them missing, go into two destinations with levels "1", so each item keeps
// the parent folder "testing". That makes four items: d/temp/testing/1.txt,
// d/temp/testing/gone.txt, e/testing/1.txt and e/testing/gone.txt. The two gone items fail, which
// gives "2 of 4".
TEST_F(Form1CopyRun, CopiesThePlanAndReportsWhatCouldNotBeCopied) {
  const std::string kept = tmp.Write("src/test/text/testing/1.txt", "new one");
  const std::string gone = tmp / "src/test/text/testing/gone.txt";
  tmp.MakeDir("d/temp");
  const std::string old_destination = tmp.Write("e/testing/1.txt", "old read-only");
  ::chmod(old_destination.c_str(), 0444);
  // A file already sits where the missing source would go, so this checks that a failed item
  // neither removes nor truncates it.
  const std::string untouched = tmp.Write("e/testing/gone.txt", "stays");
  Plan({kept, gone}, {tmp / "d/temp", tmp / "e"}, "1");
  // 2 sources times 2 destinations gives 4 summary items.
  ASSERT_EQ(form->ListView3()->Count(), 4);

  // What the window shows while the first item is worked on.
  int pointer = -1;
  bool busy = false;
  QString caption;
  // Runs at every event pass the copy yields to. busy is kept once seen, so one pass with the flag
  // set is enough. caption and pointer are taken only at the first pass whose caption has left the
  // idle "Progress Bar" text, which is the first item.
  h.ui.on_do_events = [&] {
    busy = busy || form->RunBusy();
    if (!caption.isEmpty() || form->ProgressBar1()->format() == QStringLiteral("Progress Bar")) {
      return;
    }
    caption = form->ProgressBar1()->format();
    pointer = form->MousePointer();
  };
  Start();

  EXPECT_EQ(ReadFile(tmp / "d/temp/testing/1.txt"), "new one");  // missing levels made
  EXPECT_EQ(ReadFile(old_destination), "new one");               // read-only replaced
  EXPECT_EQ(ReadFile(untouched), "stays");
  // The caption names only the file name of the first item, not its whole path.
  EXPECT_EQ(caption, QStringLiteral("Processing: 1.txt"));
  EXPECT_EQ(pointer, PointerValue::kHourglass);
  EXPECT_TRUE(busy);
  ASSERT_EQ(h.ui.MessageTexts().size(), 1u);
  // Failures are listed in summary order as "path: reason", after a blank line and joined by CRLF.
  EXPECT_EQ(h.ui.MessageTexts()[0], "Done.\r\n\r\n2 of 4 items were not copied:\r\n" +
                                        tmp / "d/temp/testing/gone.txt" +
                                        ": source file not found\r\n" + tmp / "e/testing/gone.txt" +
                                        ": source file not found");
  EXPECT_EQ(h.ui.calls[0].style, 0);
  // After the closing box the run has reset everything: the busy flag, the default pointer, the
  // bar's value of 0 and the placeholder caption.
  EXPECT_FALSE(form->RunBusy());
  EXPECT_EQ(form->MousePointer(), PointerValue::kDefault);
  EXPECT_EQ(form->ProgressBar1()->value(), 0);
  EXPECT_EQ(form->ProgressBar1()->format(), QStringLiteral("Progress Bar"));
}

// What the progress bar showed at one event pass.
struct Seen {
  QString caption;  // the bar's format text
  QString shown;    // the text it paints
  // The bar's value at that pass, as a percentage of items reached. For three items it is 1/3 →
  // 33, 2/3 → 67 (rounded, not truncated) and 3/3 → 100.
  int value;
  // The defaulted comparison lets EXPECT_EQ on whole vectors check all three fields.
  bool operator==(const Seen&) const = default;
  // Gives googletest a readable form of each entry when a vector comparison fails.
  friend void PrintTo(const Seen& s, std::ostream* out) {
    *out << '"' << s.caption.toStdString() << "\" shown as \"" << s.shown.toStdString() << "\" at "
         << s.value;
  }
};

// A large file that starts just after a small one: its chunk yields name it once the
// paint throttle allows (the test waits that long once), and a name holding the bar's
// placeholders is shown as it is.
TEST_F(Form1CopyRun, TheBarNamesTheLargeFileBeingCopied) {
  const std::string large_bytes(3 * (8u << 20) + 5, 'L');
  const std::string small = tmp.Write("s/a.txt", "a");
  // The name holds %p, %v and %m, which Qt's progress bar replaces with the percent, value and
  // maximum in its shown text. The expected text therefore proves that these marks reach the
  // screen unchanged.
  const std::string large = tmp.Write("s/b %p%v%m.bin", large_bytes);
  const std::string last = tmp.Write("s/c.txt", "c");
  Plan({small, large, last}, {tmp / "t"});
  const auto before = testing::Snapshot(tmp / "s");

  std::vector<Seen> seen;
  bool waited = false;
  // Records an entry only when the caption changes, so the many passes while the large file copies
  // collapse into one entry.
  h.ui.on_do_events = [&] {
    const QProgressBar& bar = *form->ProgressBar1();
    if (seen.empty() || seen.back().caption != bar.format())
      seen.push_back({bar.format(), bar.text(), bar.value()});
    // The first event pass after the small file was copied: wait out the paint interval.
    if (!waited && testing::Names(tmp / "t").size() == 1) {
      // Set first, so the 150 ms wait happens once even though later passes still find a single
      // name in t.
      waited = true;
      QTest::qWait(150);
    }
  };
  Start();

  EXPECT_TRUE(waited);
  const QString named = QStringLiteral("Processing: b %p%v%m.bin");
  // One entry per caption: the idle placeholder at 0, then each item with its value (i+1)*100/3
  // rounded.
  EXPECT_EQ(seen, (std::vector<Seen>{{"Progress Bar", "Progress Bar", 0},
                                     {"Processing: a.txt", "Processing: a.txt", 33},
                                     {named, named, 67},
                                     {"Processing: c.txt", "Processing: c.txt", 100}}));
  EXPECT_EQ(h.ui.MessageTexts(), (std::vector<std::string>{"Done."}));
  EXPECT_EQ(testing::Snapshot(tmp / "s"), before);
  EXPECT_EQ(testing::Names(tmp / "t"),
            (std::vector<std::string>{"a.txt", "b %p%v%m.bin", "c.txt"}));
  EXPECT_EQ(ReadFile(tmp / "t/b %p%v%m.bin"), large_bytes);
  EXPECT_EQ(ReadFile(tmp / "t/c.txt"), "c");
}

// With levels "0" both sources map to t/1.txt. Items run in order, so the second overwrites the
// first, and an overwrite counts as success with no failure listed.
TEST_F(Form1CopyRun, EverythingCopiedSaysDoneAndTheSecondOfTwoItemsWins) {
  const std::string first = tmp.Write("a/1.txt", "first");
  const std::string second = tmp.Write("b/1.txt", "second");
  Plan({first, second}, {tmp / "t"});  // option off: both plan t/1.txt
  Start();
  EXPECT_EQ(h.ui.MessageTexts(), (std::vector<std::string>{"Done."}));
  EXPECT_EQ(ReadFile(tmp / "t/1.txt"), "second");
}

// Three destinations make three items, so the run passes through events several times. The hook
// clicks Start again on the first three passes. A single "Done." box shows that these nested
// clicks neither start a second run nor show a box of their own.
TEST_F(Form1CopyRun, ASecondStartDuringARunIsRefused) {
  const std::string source = tmp.Write("a/1.txt", "x");
  Plan({source}, {tmp / "t1", tmp / "t2", tmp / "t3"});
  int clicks = 0;
  h.ui.on_do_events = [&] {
    if (clicks++ < 3)
      QTest::mouseClick(form->PushButton2(), Qt::LeftButton);
  };
  Start();
  EXPECT_EQ(h.ui.MessageTexts(), (std::vector<std::string>{"Done."}));
  // Confirms that the hook really ran its three clicks, so the single box above is not due to too
  // few passes.
  EXPECT_GE(clicks, 3);
  EXPECT_EQ(ReadFile(tmp / "t3/1.txt"), "x");
}

TEST_F(Form1CopyRun, LaterItemsAreReadFromTheSummaryAsItStands) {
  const std::string a = tmp.Write("s/a.txt", "a");
  const std::string b = tmp.Write("s/b.txt", "b");
  const std::string c = tmp.Write("s/c.txt", "c");
  Plan({a, b, c}, {tmp / "t"});
  bool changed = false;
  h.ui.on_do_events = [&] {
    // Acts once, at the first pass whose caption shows a.txt being processed.
    if (changed || form->ProgressBar1()->format() != QStringLiteral("Processing: a.txt"))
      return;
    changed = true;
    // Another action rebuilds the summary: now only c goes, and to another folder.
    form->ListView1()->Clear();
    form->ListView1()->AppendMany({c});
    form->ListView2()->Clear();
    form->ListView2()->AppendMany({tmp / "u"});
    // Rebuilds the summary from the new lists, leaving one item: c into u.
    form->CorrelateListviewsWrapper();
  };
  Start();
  EXPECT_TRUE(changed);
  // The item whose event pass rebuilt the summary is read after it: item 1 is now c to u.
  EXPECT_EQ(ReadFile(tmp / "u/c.txt"), "c");
  struct stat st;
  // t was never created, so not even a.txt, the item being processed when the summary changed, was
  // copied there.
  EXPECT_NE(::stat((tmp / "t").c_str(), &st), 0);  // items 2 and 3 are gone
  // Only c.txt is in u, so the new first item ran once and nothing else reached u.
  EXPECT_EQ(testing::Names(tmp / "u"), (std::vector<std::string>{"c.txt"}));
  EXPECT_EQ(h.ui.MessageTexts(), (std::vector<std::string>{"Done."}));
}

TEST_F(Form1CopyRun, AFolderItemWithAMissingParentIsReportedTenTimes) {
  tmp.Write("a/b/c/1.txt", "1");
  // The trailing separator marks the source as a folder. With levels "1" its name c is kept,
  // giving missing/x/c, whose parent does not exist.
  Plan({tmp / "a/b/c/"}, {tmp / "missing/x"}, "1");
  Start();
  const auto texts = h.ui.MessageTexts();
  // Ten trap boxes, then the missing-folder box, then the closing box: twelve in all, in that
  // order.
  ASSERT_EQ(texts.size(), 12u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(texts[i], TrapText(SystemErrorText(ENOENT), 114));
    EXPECT_EQ(h.ui.calls[i].title, "Application Error");
  }
  EXPECT_EQ(texts[10], "Destination folder does not exist.\r\n" + tmp / "missing/x/c");
  // The failed folder item is listed with its trailing separator and the raw system error text.
  EXPECT_EQ(texts[11], "Done.\r\n\r\n1 of 1 items were not copied:\r\n" + tmp / "missing/x/c/" +
                           ": " + SystemErrorText(ENOENT));
}

TEST_F(Form1CopyRun, AFolderItemIsMergedAndAFolderIntoItselfIsRefused) {
  tmp.Write("a/b/c/1.txt", "new");
  tmp.Write("d/temp/c/1.txt", "old");
  tmp.Write("d/temp/c/2.txt", "kept");
  // The folder goes into d/temp (a merge into an existing c) and into itself, a/b/c/c, which is
  // inside the source.
  Plan({tmp / "a/b/c/"}, {tmp / "d/temp", tmp / "a/b/c"}, "1");
  Start();
  EXPECT_EQ(ReadFile(tmp / "d/temp/c/1.txt"), "new");
  // The merge overwrites matching names and keeps files found only at the destination.
  EXPECT_EQ(ReadFile(tmp / "d/temp/c/2.txt"), "kept");
  struct stat st;
  // The refused item creates nothing inside the source folder.
  EXPECT_NE(::stat((tmp / "a/b/c/c").c_str(), &st), 0);
  EXPECT_EQ(
      h.ui.MessageTexts(),
      (std::vector<std::string>{"Done.\r\n\r\n1 of 2 items were not copied:\r\n" +
                                tmp / "a/b/c/c/" + ": destination is inside the source folder"}));
}

TEST_F(Form1CopyRun, CopiesKeepModesAttributesAndFolderTimes) {
  std::vector<std::string> files;
  for (const char* name : {"src/secret.txt", "src/private/inner.txt"}) {
    files.push_back(tmp.Write(name, "secret"));
    ASSERT_EQ(::chmod(files.back().c_str(), 0600), 0);
    ASSERT_EQ(::setxattr(files.back().c_str(), "user.tag", "kept", 4, 0), 0);
  }
  ASSERT_EQ(::chmod((tmp / "src/private").c_str(), 0700), 0);
  // For utimensat, index 0 is the access time and index 1 is the modification time, here
  // 1,600,000,000 s plus 5 ns.
  const timespec times[2] = {{1'500'000'000, 0}, {1'600'000'000, 5}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "src/private").c_str(), times, 0), 0);
  // With levels "1" the file keeps its parent "src", giving d/src/secret.txt. The folder item
  // copies private into d/private.
  Plan({files[0], tmp / "src/private/"}, {tmp / "d"}, "1");
  Start();
  EXPECT_EQ(h.ui.MessageTexts(), std::vector<std::string>{"Done."});
  for (const char* copy : {"d/src/secret.txt", "d/private/inner.txt"}) {
    SCOPED_TRACE(copy);
    char value[16] = {};
    EXPECT_EQ(::getxattr((tmp / copy).c_str(), "user.tag", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    struct stat st;
    EXPECT_EQ(::stat((tmp / copy).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  struct stat st;
  ASSERT_EQ(::stat((tmp / "d/private").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Writing inner.txt into d/private changes that folder's mtime. An exact match, down to the
  // nanoseconds, therefore shows the time is set after the folder's contents are written.
  EXPECT_EQ(st.st_mtim.tv_sec, 1'600'000'000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 5);
}

// blocker is a regular file, so making blocker/sub fails with ENOTDIR. One trap box at step 120
// follows, and the run still copies into ok.
TEST_F(Form1CopyRun, AFailedLevelIsReportedAndTheRunGoesOn) {
  const std::string source = tmp.Write("s/1.txt", "1");
  tmp.Write("blocker", "a file");
  Plan({source}, {tmp / "blocker/sub", tmp / "ok"});
  Start();
  EXPECT_EQ(ReadFile(tmp / "ok/1.txt"), "1");
  EXPECT_EQ(
      h.ui.MessageTexts(),
      (std::vector<std::string>{TrapText(SystemErrorText(ENOTDIR), 120),
                                "Done.\r\n\r\n1 of 2 items were not copied:\r\n" +
                                    tmp / "blocker/sub/1.txt" + ": " + SystemErrorText(ENOTDIR)}));
}

// Twelve missing sources and one real file make 13 items with 12 failures. Only the first ten are
// listed, then "and 2 more." (12 − 10).
TEST_F(Form1CopyRun, AtMostTenFailuresAreListed) {
  std::vector<std::string> sources;
  for (int i = 1; i <= 12; ++i)
    sources.push_back(tmp / ("gone" + std::to_string(i)));
  sources.push_back(tmp.Write("here.txt", "h"));
  Plan(sources, {tmp / "t"});
  Start();
  std::string expected = "Done.\r\n\r\n12 of 13 items were not copied:";
  for (int i = 1; i <= 10; ++i) {
    expected += "\r\n" + tmp / ("t/gone" + std::to_string(i)) + ": source file not found";
  }
  expected += "\r\nand 2 more.";
  EXPECT_EQ(h.ui.MessageTexts(), (std::vector<std::string>{expected}));
}

}  // namespace
}  // namespace duplora
