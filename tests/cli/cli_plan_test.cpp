// The plan duplora-cli prints with --dry-run: the window's summary, built from lists made
// the way the window's buttons make them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"

namespace duplora::testing {
namespace {

using Lines = std::vector<std::string>;

// Latin-1 text in UTF-16 little-endian.
std::string Utf16Le(const std::string& latin1) {
  // Each byte is followed by a zero byte, so "ab" gives the four bytes a, NUL, b, NUL, and a byte
  // above 0x7F becomes the code unit of the same value.
  std::string wide;
  for (const char c : latin1) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

// One plan line as the dry run prints it, without its line end, which SplitAt removes from the
// output before the comparison.
std::string Item(const std::string& source, const std::string& destination) {
  return source + " will be copied to " + destination;
}

// Each case gets -n, so nothing is copied. -p N keeps the last N folders above the source file:
// with three folders, 1 keeps "testing", 2 keeps "text/testing", and 3 or more keep all three. A
// trailing slash on -d and the root "/" join without a doubled slash. A count of -1 or 1.5 keeps
// every folder, and blanks around the number are accepted. Items are ordered source by source.
// With -r, a later duplicate gets "2", "3", and so on before its last dot, and a name without a
// dot gets the counter plus ".name".
TEST(CliPlan, PrintsThePlanOfTheWindowOneLinePerItem) {
  // The source has three folders above the file (test, text, testing), so counts of 3 and 7 give
  // the same destination.
  const std::string src = "/test/text/testing/1.txt";
  const struct {
    std::string what;
    std::vector<std::string> args;
    Lines plan;
  } cases[] = {
      {"count 0", {"-s", src, "-d", "/temp"}, {Item(src, "/temp/1.txt")}},
      {"count 1", {"-s", src, "-d", "/temp", "-p", "1"}, {Item(src, "/temp/testing/1.txt")}},
      {"count 2", {"-s", src, "-d", "/temp/", "-p", "2"}, {Item(src, "/temp/text/testing/1.txt")}},
      {"count 3",
       {"-s", src, "-d", "/temp", "-p", "3"},
       {Item(src, "/temp/test/text/testing/1.txt")}},
      {"count 7",
       {"-s", src, "-d", "/temp", "-p", "7"},
       {Item(src, "/temp/test/text/testing/1.txt")}},
      {"root destination", {"-s", src, "-d", "/", "-p", "1"}, {Item(src, "/testing/1.txt")}},
      {"blanks around the number",
       {"-s", src, "-d", "/temp", "-p", " 1 "},
       {Item(src, "/temp/testing/1.txt")}},
      {"-1 keeps every folder",
       {"-s", src, "-d", "/temp", "--preserve=-1"},
       {Item(src, "/temp/test/text/testing/1.txt")}},
      {"1.5 keeps every folder",
       {"-s", src, "-d", "/temp", "-p", "1.5"},
       {Item(src, "/temp/test/text/testing/1.txt")}},
      {"folder entry", {"-s", "/a/b/c/", "-d", "/temp", "-p", "1"}, {Item("/a/b/c/", "/temp/c/")}},
      {"source-major order",
       {"-s", "/x/1", "-d", "/p", "-s", "/x/2", "-d", "/q", "-s", "/x/3"},
       {Item("/x/1", "/p/1"), Item("/x/1", "/q/1"), Item("/x/2", "/p/2"), Item("/x/2", "/q/2"),
        Item("/x/3", "/p/3"), Item("/x/3", "/q/3")}},
      {"renaming",
       {"-r", "-s", "/a/1.txt", "-s", "/b/1.txt", "-s", "/c/1.txt", "-d", "/t"},
       {Item("/a/1.txt", "/t/1.txt"), Item("/b/1.txt", "/t/12.txt"),
        Item("/c/1.txt", "/t/13.txt")}},
      {"renaming keeps all but the last dot",
       {"-r", "-s", "/a/report.final.doc", "-s", "/b/report.final.doc", "-s", "/a/README", "-s",
        "/b/README", "-s", "/a/.profile", "-s", "/b/.profile", "-d", "/t"},
       {Item("/a/report.final.doc", "/t/report.final.doc"),
        Item("/b/report.final.doc", "/t/report.final2.doc"), Item("/a/README", "/t/README"),
        Item("/b/README", "/t/README2.README"), Item("/a/.profile", "/t/.profile"),
        Item("/b/.profile", "/t/.profile2..profile")}},
      {"renaming is case-sensitive and per folder",
       {"-r", "-p", "1", "-s", "/c/a/A.txt", "-s", "/c/a/a.txt", "-s", "/c/b/a.txt", "-d", "/t"},
       {Item("/c/a/A.txt", "/t/a/A.txt"), Item("/c/a/a.txt", "/t/a/a.txt"),
        Item("/c/b/a.txt", "/t/b/a.txt")}},
      {"without -r nothing is renamed",
       {"-s", "/a/1.txt", "-s", "/b/1.txt", "-d", "/t"},
       {Item("/a/1.txt", "/t/1.txt"), Item("/b/1.txt", "/t/1.txt")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, because the cases are const and "-n" is appended after the case's own arguments and
    // operands.
    auto args = c.args;
    args.push_back("-n");
    const CliResult result = RunCli(args);
    // The stderr text is streamed on failure, so a refused case shows its own message.
    EXPECT_EQ(result.status, 0) << result.err;
    // SplitAt drops the final newline, so the vector holds exactly one entry per planned item.
    EXPECT_EQ(SplitAt(result.out, '\n'), c.plan);
    // Checks that the last item is also newline-terminated, which SplitAt would otherwise hide.
    EXPECT_EQ(result.out.back(), '\n');
  }
}

// A levels text that is not a number is refused before anything is planned.
TEST(CliPlan, ALevelsTextThatIsNotANumberIsAUsageError) {
  // These are refused, while the first test accepts " 1 ", "-1" and "1.5": a hex prefix, an empty
  // text and trailing letters all fail.
  for (const std::string levels : {"abc", "2abc", "", "0x10"}) {
    SCOPED_TRACE(levels);
    // -n comes first, so an empty stdout together with status 2 shows that the refusal happens
    // before any plan line is printed.
    const CliResult result = RunCli({"-n", "-s", "/a/b/1.txt", "-d", "/t", "-p", levels});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // The text is quoted as given, so the empty case reads ''.
    EXPECT_EQ(result.err, "duplora-cli: invalid level count '" + levels +
                              "'\nTry 'duplora-cli --help' for more information.\n");
  }
}

// Sources come from -s, from -f (filtered by -e), from an -S list and from the operand after --.
// Destinations come from -d, from a -D list and from --dest-tree. Items follow command-line order
// for both kinds.
TEST(CliPlan, ListsComeFromFoldersTreesAndListFilesInCommandLineOrder) {
  TempDir tmp;
  const std::string folder = tmp.MakeDir("photos");
  tmp.Write("files/a.txt", "a");
  tmp.Write("files/b.jpg", "b");
  tmp.Write("files/~temp.txt", "skipped: a temporary file");
  tmp.Write("files/.hidden.txt", "skipped: a plain dot file");
  tmp.Write("files/deeper/c.txt", "c");
  tmp.MakeDir("dests/x/y");
  tmp.MakeDir("dests/z");
  // A CRLF line, a line of blanks and an LF line: the CR is dropped, the blank line is skipped,
  // and two destinations remain.
  const std::string list = tmp.Write("dests.txt", "/list/one\r\n   \r\n/list/two\n");
  const std::string sources = tmp.Write("sources.txt", "/listed.txt\n");

  // No -p is given, so a file lands directly in each destination and the folder maps onto the
  // destination itself.
  const CliResult result =
      RunCli({"-n", "-s", tmp / "photos", "-d", "/first", "-f", tmp / "files", "-e", "txt", "-D",
              list, "-S", sources, "--dest-tree", tmp / "dests", "--", tmp / "last.txt"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Every destination is printed with a trailing slash. The tree is listed level by level: the
  // root, then x and z, then x/y.
  const Lines destinations = {"/first/",        "/list/one/",     "/list/two/",      tmp / "dests/",
                              tmp / "dests/x/", tmp / "dests/z/", tmp / "dests/x/y/"};
  // b.jpg fails -e txt, the names starting with "~" and "." are skipped, and deeper/c.txt shows
  // that -f descends into subfolders.
  const Lines sources_in_order = {folder + "/", tmp / "files/a.txt", tmp / "files/deeper/c.txt",
                                  "/listed.txt", tmp / "last.txt"};
  Lines expected;
  for (const auto& source : sources_in_order) {
    // A folder source ends in "/" and takes the destination as is; a file appends its base name.
    const bool is_folder = source.back() == '/';
    const std::string name = is_folder ? "" : source.substr(source.rfind('/') + 1);
    for (const auto& destination : destinations)
      expected.push_back(Item(source, destination + name));
  }
  EXPECT_EQ(SplitAt(result.out, '\n'), expected);
}

// The extension is matched as the window matches it: letters of every script without regard
// to case, and a "?" that also stands for no character at the end of the name.
TEST(CliPlan, ExtensionsMatchLettersOfEveryScriptAndShortNames) {
  TempDir tmp;
  // "do" has no dot, so it has no extension at all. The first two names carry non-ASCII
  // extensions, and each of the first two cases expects both of them to match.
  for (const char* name : {"y.\xC3\xA9", "z.\xC3\x89", "e.e", "a.do", "b.doc", "c.docx", "do"})
    tmp.Write(std::string("files/") + name, name);
  struct Case {
    std::string extension;
    Lines names;
  };
  const std::vector<Case> cases = {
      {"\xC3\x89", {"y.\xC3\xA9", "z.\xC3\x89"}},
      {"\xC3\xA9", {"y.\xC3\xA9", "z.\xC3\x89"}},
      {"do?", {"a.do", "b.doc"}},
      {"DO??", {"a.do", "b.doc", "c.docx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    const CliResult result = RunCli({"-n", "-f", tmp / "files", "-e", c.extension, "-d", "/t"});
    ASSERT_EQ(result.status, 0) << result.err;
    Lines expected;
    for (const auto& name : c.names)
      expected.push_back(Item(tmp / "files/" + name, "/t/" + name));
    EXPECT_EQ(SplitAt(result.out, '\n'), expected);
  }
}

TEST(CliPlan, TextListsAreReadWithTheirByteOrderMarkAlsoThroughAPipe) {
  TempDir tmp;
  // "/m/ü.txt" and "/m/b.txt" in UTF-16 little-endian with its mark, a blank line between.
  const std::string utf16 = "\xFF\xFE" + Utf16Le("/m/\xFC.txt\r\n \r\n/m/b.txt");
  // The UTF-8 mark followed by one destination ending in CRLF, so the mark and the CR must both be
  // stripped.
  const std::string utf8 = "\xEF\xBB\xBF/d\xC3\xBCst\r\n";
  const std::string sources = tmp.Write("sources.txt", utf16);
  const std::string dests = tmp.Write("dests.txt", utf8);
  // The plan is printed in UTF-8 whatever the list's encoding, so the single non-ASCII byte in the
  // UTF-16 list comes out as two bytes.
  const Lines plan = {Item("/m/\xC3\xBC.txt", "/d\xC3\xBCst/\xC3\xBC.txt"),
                      Item("/m/b.txt", "/d\xC3\xBCst/b.txt")};

  // Without -d, the -D list alone supplies the destinations.
  const CliResult from_files = RunCli({"-n", "-S", sources, "-D", dests});
  EXPECT_EQ(from_files.status, 0) << from_files.err;
  EXPECT_EQ(SplitAt(from_files.out, '\n'), plan);

  // A pipe is read once: the mark must not be lost to a first look at it.
  const CliResult from_pipe = RunCli(CliCall{{"-n", "-S", "/dev/stdin", "-D", dests}, {}, utf16});
  EXPECT_EQ(from_pipe.status, 0) << from_pipe.err;
  EXPECT_EQ(SplitAt(from_pipe.out, '\n'), plan);
}

TEST(CliPlan, NulSeparatedListsAndPlanCarryNamesWithLineBreaks) {
  TempDir tmp;
  // The file name itself contains a newline, which only a NUL-separated plan can print
  // unambiguously.
  const std::string odd = tmp.Write("src/two\nlines.txt", "odd");
  const std::string plain = tmp.Write("src/plain.txt", "plain");
  // The entry made of blanks is skipped, just as a blank line is in a newline-separated list.
  const std::string list = tmp.Write("list", odd + '\0' + "   " + '\0' + plain + '\0');
  tmp.MakeDir("out");

  // -0 switches both the reading of -S lists and the plan's separator to NUL.
  const CliResult plan = RunCli({"-0", "-n", "-S", list, "-d", tmp / "out"});
  ASSERT_EQ(plan.status, 0) << plan.err;
  const Lines items = SplitAt(plan.out, '\0');
  EXPECT_EQ(items,
            (Lines{Item(odd, tmp / "out/two\nlines.txt"), Item(plain, tmp / "out/plain.txt")}));
  EXPECT_EQ(plan.out.back(), '\0');

  // The copy does what the printed plan says.
  const CliResult run = RunCli({"-0", "-S", list, "-d", tmp / "out"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(tmp / "out/two\nlines.txt"), "odd");
  EXPECT_EQ(ReadFile(tmp / "out/plain.txt"), "plain");
}

TEST(CliPlan, HelpAndVersion) {
  const CliResult help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* option : {"-s, --source=PATH",
                             "-S, --sources-from=FILE",
                             "-f, --files-in=DIR",
                             "-e, --ext=EXT",
                             "-d, --dest=DIR",
                             "-t, --target-directory=DIR",
                             "-D, --dests-from=FILE",
                             "    --dest-tree=DIR",
                             "    --mkpath",
                             "-p, --preserve=N",
                             "-r, --rename-duplicates",
                             "-n, --dry-run",
                             "-0, --null",
                             "-j, --jobs=N",
                             "    --fsync",
                             "    --verify",
                             "-v, --verbose",
                             "-q, --quiet",
                             "    --progress",
                             "    --no-progress",
                             "-h, --help",
                             "-V, --version"}) {
    // Only the presence of each option text is checked, not its order or its description.
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // It fits a terminal of 80 columns.
  for (const std::string& line : SplitAt(help.out, '\n'))
    EXPECT_LE(line.size(), 80u) << line;
  // DUPLORA_VERSION is a macro that must be defined when the test is compiled.
  const CliResult version = RunCli({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("duplora-cli ") + DUPLORA_VERSION + "\n");
}

}  // namespace
}  // namespace duplora::testing
