// duplora-cli walking folder trees for --files-in and --dest-tree: a folder that is not there
// stops the run before anything is copied, every folder that cannot be listed is named and
// makes the exit status 1, and every folder the walk leaves out by its name is named as a
// warning. The window's boxes never reach the terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "core/errors.h"
#include "core/messages.h"
#include "support/fault_tools.h"
#include "support/temp_dir.h"

namespace duplora::testing {
namespace {

using Lines = std::vector<std::string>;

std::string Line(const std::string& subject, const std::string& text) {
  return "duplora-cli: " + subject + ": " + text + "\n";
}

std::string StatusOutAndErr(const CliResult& result) {
  return "status " + std::to_string(result.status) + (result.timed_out ? " (hung)" : "") +
         "\nout:\n" + result.out + "err:\n" + result.err;
}

TEST(CliWalk, AFolderToWalkThatIsNotThereStopsTheRunBeforeAnythingIsCopied) {
  TempDir tmp;
  const std::string good = tmp.Write("src/good.txt", "good");
  const std::string file = tmp.Write("a-file", "not a folder");
  tmp.Write("tree/in.txt", "in");
  tmp.MakeDir("out");
  struct Case {
    const char* option;
    std::string given;
    std::string named;  // as the line names it
    int error;
  };
  const std::vector<Case> cases = {
      {"-f", tmp / "missing", tmp / "missing", ENOENT},
      {"-f", tmp / "missing/", tmp / "missing", ENOENT},
      {"-f", file, file, ENOTDIR},
      {"-f", file + "/below", file + "/below", ENOTDIR},
      {"--dest-tree", tmp / "missing", tmp / "missing", ENOENT},
      {"--dest-tree", file, file, ENOTDIR},
  };
  for (const bool dry_run : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.option) + " " + c.given + (dry_run ? " -n" : ""));
      const auto before = Snapshot(tmp.path());
      // A good source and destination besides, and a tree that walks well before it.
      Lines args = {"-s", good, "-f", tmp / "tree", "-d", tmp / "out", c.option, c.given};
      if (dry_run)
        args.push_back("-n");
      const CliResult result = RunCli(args);
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, Line(c.named, SystemErrorText(c.error)));
      EXPECT_EQ(SnapshotChanges(before, Snapshot(tmp.path())), "");
    }
  }
}

// src holds a.txt; locked (no rights) holds c.txt; noexec (read, not enter) holds sub with
// s.txt; ok holds b.txt and locked2 (no rights) with d.txt.
void MakeSourceTree(const TempDir& tmp) {
  tmp.Write("src/a.txt", "a");
  tmp.Write("src/locked/c.txt", "c");
  tmp.Write("src/noexec/sub/s.txt", "s");
  tmp.Write("src/ok/b.txt", "b");
  tmp.Write("src/ok/locked2/d.txt", "d");
  tmp.MakeDir("out");
  OpenToOthers(tmp.path());
  ::chmod((tmp / "out").c_str(), 0777);
  ::chmod((tmp / "src/locked").c_str(), 0);
  ::chmod((tmp / "src/noexec").c_str(), 0644);
  ::chmod((tmp / "src/ok/locked2").c_str(), 0);
}

TEST(CliWalk, EachFolderThatCannotBeListedIsNamedOnceAndTheRestIsCopied) {
  const std::string denied = SystemErrorText(EACCES);
  struct Case {
    const char* name;
    bool unprivileged;
    bool dry_run;
  };
  const std::vector<Case> cases = {
      {"as root", false, false},
      {"unprivileged", true, false},
      {"unprivileged, plan only", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    MakeSourceTree(tmp);
    const auto before = Snapshot(tmp.path());

    const auto child = RunInChild([&] {
      if (c.unprivileged && !BecomeUnprivileged())
        return std::string("cannot drop privileges");
      Lines args = {"-f", tmp / "src", "-d", tmp / "out"};
      if (c.dry_run)
        args.push_back("-n");
      return StatusOutAndErr(RunCli(args));
    });

    ASSERT_TRUE(child.exited) << child.signal;
    const auto plan = [&](const Lines& names) {
      std::string out;
      for (const auto& name : names)
        out += tmp / ("src/" + name) + " will be copied to " + tmp / "out/" +
               name.substr(name.rfind('/') + 1) + "\n";
      return out;
    };
    auto after = Snapshot(tmp.path());
    if (!c.unprivileged) {
      EXPECT_EQ(child.output, "status 0\nout:\nerr:\n");
      EXPECT_EQ(SnapshotChanges(before, after),
                "made out/a.txt\nmade out/b.txt\nmade out/c.txt\nmade out/d.txt\nmade out/s.txt\n");
    } else {
      // The folder below noexec cannot even be opened: the walk meets it at several steps
      // and it is named once.
      const std::string err = Line(tmp / "src/locked", denied) +
                              Line(tmp / "src/noexec/sub", denied) +
                              Line(tmp / "src/ok/locked2", denied);
      const std::string out = c.dry_run ? plan({"a.txt", "ok/b.txt"}) : "";
      EXPECT_EQ(child.output, "status 1\nout:\n" + out + "err:\n" + err);
      EXPECT_EQ(SnapshotChanges(before, after),
                c.dry_run ? "" : "made out/a.txt\nmade out/b.txt\n");
    }
  }
}

TEST(CliWalk, EachDestinationFolderThatCannotBeListedIsNamedAndTheRestIsCopiedInto) {
  const std::string denied = SystemErrorText(EACCES);
  for (const bool unprivileged : {false, true}) {
    SCOPED_TRACE(unprivileged ? "unprivileged" : "as root");
    TempDir tmp;
    const std::string source = tmp.Write("src/a.txt", "a");
    tmp.MakeDir("dests/x");
    tmp.MakeDir("dests/locked");
    OpenToOthers(tmp.path());
    for (const char* folder : {"dests", "dests/x", "dests/locked"})
      ::chmod((tmp / folder).c_str(), 0777);
    ::chmod((tmp / "dests/locked").c_str(), 0333);  // may be written, not listed
    const auto before = Snapshot(tmp.path());

    const auto child = RunInChild([&] {
      if (unprivileged && !BecomeUnprivileged())
        return std::string("cannot drop privileges");
      return StatusOutAndErr(RunCli({"-s", source, "--dest-tree", tmp / "dests"}));
    });

    ASSERT_TRUE(child.exited) << child.signal;
    if (unprivileged) {
      // The walk takes a folder it cannot list out of the list, as the window does.
      EXPECT_EQ(child.output, "status 1\nout:\nerr:\n" + Line(tmp / "dests/locked", denied));
      EXPECT_EQ(SnapshotChanges(before, Snapshot(tmp.path())),
                "made dests/a.txt\nmade dests/x/a.txt\n");
    } else {
      EXPECT_EQ(child.output, "status 0\nout:\nerr:\n");
      EXPECT_EQ(SnapshotChanges(before, Snapshot(tmp.path())),
                "made dests/a.txt\nmade dests/locked/a.txt\nmade dests/x/a.txt\n");
    }
  }
}

TEST(CliWalk, FoldersLeftOutByNameAreNamedAsWarningsAndTheStatusStays) {
  struct Case {
    std::string folder;  // below the walked folder
    std::string shown;   // as the warning names it
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"tab\there", "tab\\x09here", Text::kLeftOutControlCharacter},
      {"line\nbreak", "line\\x0Abreak", Text::kLeftOutControlCharacter},
      {"esc\x1b[31m", "esc\\x1B[31m", Text::kLeftOutControlCharacter},
      {"c1\xc2\x85", "c1\\xC2\\x85", Text::kLeftOutControlCharacter},
      {"what?", "what?", Text::kLeftOutQuestionMark},
      {"back\\slash?", "back\\\\slash?", Text::kLeftOutQuestionMark},
      {"lat\xe9n", "lat\\xE9n", Text::kLeftOutNotUtf8},
      {"ok/deeper?", "ok/deeper?", Text::kLeftOutQuestionMark},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    TempDir tmp;
    const std::string source = tmp.Write("src/x.txt", "x");
    tmp.Write("tree/top.txt", "top");
    tmp.Write("tree/ok/g.txt", "g");
    tmp.Write("tree/" + c.folder + "/left.txt", "left out");
    tmp.Write("tree/" + c.folder + "/below/deep.txt", "left out");
    const std::string warning =
        Line(tmp / "tree/" + c.shown, Text::kWarning + std::string(c.reason));

    const auto before = Snapshot(tmp.path());
    const CliResult files = RunCli({"--mkpath", "-f", tmp / "tree", "-d", tmp / "out"});
    EXPECT_EQ(files.status, 0);
    EXPECT_EQ(files.out, "");
    EXPECT_EQ(files.err, warning);
    EXPECT_EQ(SnapshotChanges(before, Snapshot(tmp.path())),
              "made out\nmade out/g.txt\nmade out/top.txt\n");

    const auto before_tree = Snapshot(tmp.path());
    const CliResult dests = RunCli({"-s", source, "--dest-tree", tmp / "tree"});
    EXPECT_EQ(dests.status, 0);
    EXPECT_EQ(dests.err, warning);
    // -q keeps the warnings to itself.
    const CliResult quiet = RunCli({"-q", "-n", "-s", source, "--dest-tree", tmp / "tree"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(SnapshotChanges(before_tree, Snapshot(tmp.path())),
              "made tree/ok/x.txt\nmade tree/x.txt\n");
  }
}

}  // namespace
}  // namespace duplora::testing
