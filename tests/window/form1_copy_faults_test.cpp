// "Start Copying" when copies fail: the window's run goes past each failure, its closing
// box names every item that was not copied with the reason, and no source, no old
// destination and no byte outside the plan is touched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "copy/copy_file.h"
#include "copy/temporary_file.h"
#include "core/errors.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"
#include "window/form1_copy_window.h"

namespace duplora {
namespace {

using testing::HoldsPattern;
using testing::ReadFile;
using testing::Snapshot;
using testing::TempDir;
using testing::TemporaryFilesBelow;
using testing::WritePatternFile;

constexpr std::size_t kMiB = 1u << 20;

class Form1CopyFaults : public testing::CopyWindow {};

// Writes past the limit fail as on a full disk while the guard lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t old_handler_;
};

// File permissions count as for the unprivileged user while the guard lives (a root
// process keeps the way back through its saved user id).
class Unprivileged {
 public:
  Unprivileged() : was_root_(::geteuid() == 0) {
    if (was_root_) {
      EXPECT_EQ(::setegid(65534), 0);
      EXPECT_EQ(::seteuid(65534), 0);
    }
  }
  ~Unprivileged() {
    if (was_root_) {
      ::seteuid(0);
      ::setegid(0);
    }
  }

 private:
  bool was_root_;
};

TEST_F(Form1CopyFaults, ARunGoesPastAFullDiskSpecialSourcesAndAliasesAndNamesEach) {
  tmp.MakeDir("src");
  const std::string big = WritePatternFile(tmp / "src/big.bin", 20 * kMiB + 1, 1);
  const std::string fifo = tmp / "src/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ::symlink("nowhere", (tmp / "src/dangling").c_str());
  const std::string good = tmp.Write("src/good.txt", "good");
  WritePatternFile(tmp.MakeDir("d") + "/big.bin", 2 * kMiB, 2);
  tmp.Write("d/good.txt", "old good");
  // A destination folder that is the source folder under another name.
  ::symlink((tmp / "src").c_str(), (tmp / "alias").c_str());
  Plan({big, fifo, "/dev/zero", tmp / "src/dangling", good}, {tmp / "d", tmp / "alias"});
  ASSERT_EQ(form->ListView3()->Count(), 10);
  const auto sources_before = Snapshot(tmp / "src");

  {
    const FileSizeLimit full(12 * kMiB);
    Start();
  }

  const std::string d = tmp / "d/";
  const std::string alias = tmp / "alias/";
  EXPECT_EQ(h.ui.MessageTexts(),
            (std::vector<std::string>{
                "Done.\r\n\r\n9 of 10 items were not copied:\r\n" +                //
                d + "big.bin: " + SystemErrorText(EFBIG) + "\r\n" +                //
                alias + "big.bin: source and destination are the same file\r\n" +  //
                d + "pipe: source is not a regular file\r\n" +                     //
                alias + "pipe: source is not a regular file\r\n" +                 //
                d + "zero: source is not a regular file\r\n" +                     //
                alias + "zero: source is not a regular file\r\n" +                 //
                d + "dangling: source file not found\r\n" +                        //
                alias + "dangling: source file not found\r\n" +                    //
                alias + "good.txt: source and destination are the same file"}));
  EXPECT_EQ(Snapshot(tmp / "src"), sources_before);
  EXPECT_TRUE(HoldsPattern(tmp / "d/big.bin", 2 * kMiB, 2));
  EXPECT_EQ(ReadFile(tmp / "d/good.txt"), "good");
  EXPECT_EQ(testing::Names(tmp / "d"), (std::vector<std::string>{"big.bin", "good.txt"}));
  EXPECT_FALSE(form->RunBusy());
}

TEST_F(Form1CopyFaults, ARunClearsWhatAKilledOneLeftAndKeepsACopyOfAShrinkingSourceOut) {
  const std::size_t big_size = 24 * kMiB + 3;
  const std::string big = WritePatternFile(tmp.MakeDir("src") + "/big.bin", big_size, 3);
  const std::string shrinks = WritePatternFile(tmp / "src/shrinks.bin", 9 * kMiB, 4);
  WritePatternFile(tmp.MakeDir("d") + "/big.bin", kMiB, 5);
  WritePatternFile(tmp / "d/shrinks.bin", kMiB, 6);
  // An earlier run killed in the middle of the big file left its temporary file (where
  // unnamed files are not made).
  const auto killed = testing::RunInChild([&] {
    Copy::SetUnnamedTemporariesWanted(false);
    Copy::CopyFileChecked(big, tmp / "d/big.bin", false, [] { ::raise(SIGKILL); });
    return std::string();
  });
  ASSERT_EQ(killed.signal, SIGKILL);
  ASSERT_EQ(TemporaryFilesBelow(tmp / "d").size(), 1u);
  Plan({big, shrinks}, {tmp / "d"});
  // While the second file is copied (the first is in place by then) it is cut short.
  bool cut = false;
  h.ui.on_do_events = [&] {
    struct stat st {};
    if (!cut && ::stat((tmp / "d/big.bin").c_str(), &st) == 0 &&
        st.st_size == static_cast<off_t>(big_size) && testing::CopyUnderWay({tmp / "d"})) {
      cut = ::truncate(shrinks.c_str(), kMiB) == 0;
    }
  };

  Start();

  EXPECT_TRUE(cut);
  EXPECT_EQ(h.ui.MessageTexts(),
            (std::vector<std::string>{"Done.\r\n\r\n1 of 2 items were not copied:\r\n" +
                                      tmp / "d/shrinks.bin" +
                                      ": source file changed while it was copied"}));
  EXPECT_TRUE(HoldsPattern(tmp / "d/big.bin", big_size, 3));
  EXPECT_TRUE(HoldsPattern(tmp / "d/shrinks.bin", kMiB, 6));  // the old one
  EXPECT_EQ(TemporaryFilesBelow(tmp / "d"), std::vector<std::string>{});
}

TEST_F(Form1CopyFaults, ARunClearsItsFoldersOfWhatKilledCopiesOfOtherFilesLeft) {
  const std::string big = WritePatternFile(tmp.MakeDir("src") + "/big.bin", 9 * kMiB, 3);
  const std::string small = tmp.Write("src/small.txt", "small");
  tmp.MakeDir("d");
  // (A copy of a new file leaves a named temporary only where unnamed files are not made.)
  const auto killed = testing::RunInChild([&] {
    Copy::SetUnnamedTemporariesWanted(false);
    Copy::CopyFileChecked(big, tmp / "d/big.bin", false, [] { ::raise(SIGKILL); });
    return std::string();
  });
  ASSERT_EQ(killed.signal, SIGKILL);
  ASSERT_EQ(TemporaryFilesBelow(tmp / "d").size(), 1u);
  Plan({small}, {tmp / "d"});

  Start();

  EXPECT_EQ(h.ui.MessageTexts(), std::vector<std::string>{"Done."});
  EXPECT_EQ(testing::Names(tmp / "d"), std::vector<std::string>{"small.txt"});
  EXPECT_EQ(ReadFile(tmp / "d/small.txt"), "small");
}

TEST_F(Form1CopyFaults, ClosingTheWindowMidCopyRemovesTheTemporaryFile) {
  const std::size_t big_size = 24 * kMiB + 3;
  const std::string big = WritePatternFile(tmp.MakeDir("src") + "/big.bin", big_size, 3);
  WritePatternFile(tmp.MakeDir("d") + "/big.bin", kMiB, 5);
  tmp.Write("d/other.txt", "not in the plan");
  Plan({big}, {tmp / "d"});
  const auto before = Snapshot(tmp.path());
  // Closed as soon as the copy is under way; the program would end there, so what is
  // left at that moment is what stays.
  bool closed = false;
  h.ui.on_do_events = [&] {
    if (closed || !testing::CopyUnderWay({tmp / "d"}))
      return;
    closed = true;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
    EXPECT_EQ(Snapshot(tmp.path()), before);
  };

  Start();

  EXPECT_TRUE(closed);
  // The run that went on here, with no program to end, could not put the file in place.
  EXPECT_EQ(h.ui.MessageTexts(),
            (std::vector<std::string>{"Done.\r\n\r\n1 of 1 items were not copied:\r\n" +
                                      tmp / "d/big.bin: " + SystemErrorText(ENOENT)}));
  EXPECT_EQ(Snapshot(tmp.path()), before);
}

TEST_F(Form1CopyFaults, RefusedWritesAndReadsAreReportedAndTheRestIsCopied) {
  tmp.Write("f/a.txt", "a");
  tmp.Write("f/secret.txt", "for the owner only");
  tmp.Write("f/z.txt", "z");
  const std::string loose = tmp.Write("l/loose.txt", "loose");
  tmp.Write("ro/l/loose.txt", "old, in a read-only folder");
  tmp.MakeDir("ok");
  testing::OpenToOthers(tmp.path());
  ::chmod((tmp / "f/secret.txt").c_str(), 0600);
  ::chmod((tmp / "ro").c_str(), 0555);
  ::chmod((tmp / "ro/l").c_str(), 0555);
  ::chmod((tmp / "ok").c_str(), 0777);
  Plan({tmp / "f/", loose}, {tmp / "ro", tmp / "ok"}, "1");
  const auto before = Snapshot(tmp.path());

  {
    const Unprivileged nobody;
    Start();
  }

  const std::string denied = SystemErrorText(EACCES);
  const auto texts = h.ui.MessageTexts();
  ASSERT_EQ(texts.size(), 13u);
  // The folder item into the read-only folder: ten attempts to make ro/f, then the box.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(texts[i].substr(0, denied.size() + 2), denied + "\r\n");
  EXPECT_EQ(texts[10], "Destination folder does not exist.\r\n" + tmp / "ro/f");
  // The folder item into ok: its unreadable file, reported once.
  EXPECT_EQ(texts[11].substr(0, denied.size() + 2), denied + "\r\n");
  EXPECT_EQ(texts[12], "Done.\r\n\r\n3 of 4 items were not copied:\r\n" + tmp / "ro/f/" + ": " +
                           denied + "\r\n" + tmp / "ok/f/" + ": " + denied + "\r\n" +
                           tmp / "ro/l/loose.txt" + ": " + denied);
  auto after = Snapshot(tmp.path());
  for (const char* made : {"ok/f", "ok/f/a.txt", "ok/f/z.txt", "ok/l", "ok/l/loose.txt"})
    EXPECT_EQ(after.erase(made), 1u) << made;
  EXPECT_EQ(after, before);
  EXPECT_EQ(ReadFile(tmp / "ok/f/a.txt"), "a");
  EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
}

TEST_F(Form1CopyFaults, AFolderThatCannotBeMadeIsReportedWithItsOwnReason) {
  const std::string loose = tmp.Write("l/loose.txt", "loose");
  tmp.Write("ro/keep.txt", "kept");
  testing::OpenToOthers(tmp.path());
  ::chmod((tmp / "ro").c_str(), 0555);
  Plan({loose}, {tmp / "ro"}, "1");
  const auto before = Snapshot(tmp.path());

  {
    const Unprivileged nobody;
    Start();
  }

  // The box of the level that could not be made, then the closing box with the same reason
  // (not the "No such file or directory" of the copy that found no folder).
  const std::string denied = SystemErrorText(EACCES);
  EXPECT_EQ(h.ui.MessageTexts(),
            (std::vector<std::string>{
                denied + "\r\nin Tessaro2021/08/31.Form1.PushButton2_Click at line 120\r\r"
                         "Please email screenshot of this message to support@duplora.example.com",
                "Done.\r\n\r\n1 of 1 items were not copied:\r\n" + tmp / "ro/l/loose.txt" + ": " +
                    denied}));
  EXPECT_EQ(Snapshot(tmp.path()), before);
}

}  // namespace
}  // namespace duplora
