// Sources that change, vanish or are not regular files, and folder copies that meet link
// cycles and unreadable files: each is reported, the rest goes on, nothing hangs, and no
// old destination is lost.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "copy/copy_file.h"
#include "core/errors.h"
#include "core/messages.h"
#include "fs/file_descriptor.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"

namespace duplora {
namespace {

using testing::HoldsPattern;
using testing::OutcomeLines;
using testing::PatternBytes;
using testing::PlanItems;
using testing::ReadFile;
using testing::RunInChild;
using testing::RunItems;
using testing::Snapshot;
using testing::TempDir;
using testing::TemporaryFilesBelow;
using testing::WritePatternFile;

constexpr std::size_t kMiB = 1u << 20;

void Append(const std::string& path, const std::string& bytes) {
  FILE* f = ::fopen(path.c_str(), "ab");
  ASSERT_NE(f, nullptr);
  ::fwrite(bytes.data(), 1, bytes.size(), f);
  ::fclose(f);
}

TEST(SourceFaults, SourcesThatChangeBetweenPlanningAndCopying) {
  TempDir tmp;
  const std::string gone = tmp.Write("src/gone.txt", "will vanish");
  const std::string shrinks = tmp.Write("src/shrinks.txt", "long text that will shrink");
  const std::string grows = tmp.Write("src/grows.txt", "short");
  const std::string old_gone = tmp.Write("d/gone.txt", "old destination of the vanished");
  tmp.Write("d/shrinks.txt", "old");
  const auto items = PlanItems({gone, shrinks, grows}, {tmp / "d"});

  ::unlink(gone.c_str());
  ::truncate(shrinks.c_str(), 4);
  Append(grows, " and now longer");
  const auto run = RunItems(items);

  EXPECT_EQ(OutcomeLines(run), "failed: " + std::string(Text::kSourceNotFound) + "\nok\nok\n");
  EXPECT_EQ(ReadFile(old_gone), "old destination of the vanished");
  EXPECT_EQ(ReadFile(tmp / "d/shrinks.txt"), "long");
  EXPECT_EQ(ReadFile(tmp / "d/grows.txt"), "short and now longer");
}

// What happens to the source after the first chunk of a large copy has moved.
TEST(SourceFaults, SourcesThatChangeWhileTheyAreCopied) {
  const std::size_t size = 20 * kMiB + 11;
  struct Case {
    std::string name;
    std::function<void(const std::string& source)> change;
    bool copied;
    std::size_t copy_size;  // the copy holds the pattern's first bytes, this many
  };
  const std::vector<Case> cases = {
      // The open file is still read to its end.
      {"vanishes", [](const std::string& s) { ::unlink(s.c_str()); }, true, size},
      // A copy that would mix old bytes with a shorter file is not made.
      {"shrinks", [](const std::string& s) { ::truncate(s.c_str(), kMiB); }, false, 0},
      // The copy is the file as it was when its copy began.
      {"grows", [](const std::string& s) { Append(s, std::string(3 * kMiB, 'g')); }, true, size},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const std::string source = WritePatternFile(tmp.MakeDir("src") + "/big.bin", size, 3);
    const std::string destination = WritePatternFile(tmp.MakeDir("d") + "/big.bin", kMiB, 4);
    int yields = 0;

    const auto copied = Copy::CopyFileChecked(source, destination, false, [&] {
      if (yields++ == 0)
        c.change(source);
    });

    EXPECT_EQ(copied.copied, c.copied) << copied.reason;
    if (c.copied) {
      EXPECT_TRUE(HoldsPattern(destination, c.copy_size, 3));
    } else {
      EXPECT_TRUE(HoldsPattern(destination, kMiB, 4));  // the old destination
      EXPECT_EQ(copied.reason, Text::kSourceChanged);
    }
    EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
  }
}

// Binds a local socket at path; answers its descriptor.
FileDescriptor MakeSocket(const std::string& path) {
  FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
      << path;
  return fd;
}

TEST(SourceFaults, SourcesThatAreNotRegularFilesAreRefusedWithoutWaiting) {
  TempDir tmp;
  const std::string fifo = tmp / "src/pipe";
  tmp.MakeDir("src");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const FileDescriptor socket_fd = MakeSocket(tmp / "src/sock");
  ::symlink("/dev/zero", (tmp / "src/zero-link").c_str());
  ::symlink("nowhere", (tmp / "src/dangling").c_str());
  const std::string good = tmp.Write("src/good.txt", "good");
  const std::vector<std::string> sources = {
      fifo, tmp / "src/sock", "/dev/null", "/dev/zero", tmp / "src/zero-link", tmp / "src/dangling",
      good};
  // An old destination for each, which must stay as it was.
  for (const auto& source : sources)
    tmp.Write("d/" + source.substr(source.rfind('/') + 1), "old " + source);
  const auto destinations_before = Snapshot(tmp / "d");
  const auto items = PlanItems(sources, {tmp / "d"});

  // In a child with a deadline: a copy that waits for a writer or reads an endless
  // device would hang the suite.
  const auto child = RunInChild([&] { return OutcomeLines(RunItems(items)); }, 30);

  ASSERT_FALSE(child.timed_out) << "a copy hung";
  const std::string refused = "failed: " + std::string(Text::kNotRegularFile) + "\n";
  EXPECT_EQ(child.output, refused + refused + refused + refused + refused +
                              "failed: " + Text::kSourceNotFound + "\nok\n");
  auto after = Snapshot(tmp / "d");
  EXPECT_EQ(after["good.txt"].content, "good");
  after["good.txt"] = destinations_before.at("good.txt");
  EXPECT_EQ(after, destinations_before);
}

TEST(SourceFaults, AFolderCopyGoesPastLinkCyclesLinksAndUnreadableEntries) {
  TempDir tmp;
  tmp.Write("f/a.txt", "a");
  tmp.Write("f/sub/b.txt", "b");
  tmp.Write("f/sub/deeper/c.txt", std::string(100000, 'c'));
  tmp.Write("f/secret.txt", "for the owner only");
  tmp.Write("f/zz.txt", "last");
  tmp.Write("f/locked/inside.txt", "in a folder for the owner only");
  ::symlink("..", (tmp / "f/sub/loop").c_str());
  ::symlink(".", (tmp / "f/self").c_str());
  ::symlink("a.txt", (tmp / "f/file-link").c_str());
  ASSERT_EQ(::mkfifo((tmp / "f/pipe").c_str(), 0644), 0);
  tmp.Write("d/f/unrelated.txt", "kept");
  testing::OpenToOthers(tmp.path());
  ::chmod((tmp / "f/secret.txt").c_str(), 0600);
  ::chmod((tmp / "f/locked").c_str(), 0700);
  ::chmod((tmp / "d").c_str(), 0777);
  ::chmod((tmp / "d/f").c_str(), 0777);
  const auto source_before = Snapshot(tmp / "f");
  const auto items = PlanItems({tmp / "f/"}, {tmp / "d"}, "1");
  ASSERT_EQ(items, std::vector<std::string>{tmp / "f/ will be copied to " + tmp / "d/f/"});

  const auto child = RunInChild(
      [&] {
        if (!testing::BecomeUnprivileged())
          return std::string("cannot drop privileges");
        const auto run = RunItems(items);
        return OutcomeLines(run) + "reports " + std::to_string(run.reports.size()) + "\n";
      },
      30);

  ASSERT_TRUE(child.exited) << "timed out: " << child.timed_out;
  // Three entries failed; the item names the first one met.
  EXPECT_TRUE(child.output == "failed: " + SystemErrorText(EACCES) + "\nreports 1\n" ||
              child.output == "failed: " + std::string(Text::kNotRegularFile) + "\nreports 1\n")
      << child.output;
  EXPECT_EQ(Snapshot(tmp / "f"), source_before);
  auto copy = Snapshot(tmp / "d/f");
  EXPECT_EQ(copy.erase("unrelated.txt"), 1u);
  // The folder that could not be listed is made, empty.
  EXPECT_EQ(copy.erase("locked"), 1u);
  auto expected = source_before;
  for (const char* left_out : {"secret.txt", "pipe", "locked", "locked/inside.txt"})
    expected.erase(left_out);
  EXPECT_EQ(copy, expected);
  EXPECT_EQ(TemporaryFilesBelow(tmp.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace duplora
