/*
 * Turns the duplora-cli command line into a CommandLine: either the options to run with, a request
 * for help or the version, or a usage error with its message. ParseCommandLine scans with
 * getopt_long, driven by kShortOptions and kLongOptions, which must stay in step: each long name
 * maps to its letter's code, so one switch case serves both forms. Sources and destinations are
 * appended as ListOptions in the order they appear. A bad value does not stop the scan; the first
 * one is noted. After the scan the checks run in a fixed order: help or version, then the noted
 * problem, then --ext without --files-in, then a missing source or destination.
 */
#include "cli/cli_options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "copy/preserve_count.h"

namespace duplora::Cli {

// The program name is joined to a raw string literal with the HELP delimiter, so the quotes and
// backslashes in the text need no escaping. Options added to the tables below need a line here as
// well.
std::string HelpText() {
  return std::string("Usage: ") + kProgramName + R"HELP( [OPTION]... [--] [SOURCE]...
Copy every source into every destination folder, by the same plan the Duplora
window builds: one planned copy per source and destination, each source keeping
as many of its last folder names as --preserve asks for.

Sources and destinations:
  -s, --source=PATH          add a source (a folder is copied whole: it gets a
                               trailing /; anything else is taken as given)
  -S, --sources-from=FILE    add each non-blank line of a text list file
  -f, --files-in=DIR         add every file of the tree below DIR
  -e, --ext=EXT              the extension of the files --files-in adds
                               (default *)
  -d, --dest=DIR             add a destination folder
  -t, --target-directory=DIR the same as --dest
  -D, --dests-from=FILE      add each non-blank line of a text list file as a
                               destination folder
      --dest-tree=DIR        add DIR and every folder below it
      --mkpath               make destination folders that do not exist

The plan:
  -p, --preserve=N           keep the last N folder names of each source
                               (default 0)
  -r, --rename-duplicates    give clashing names a number
  -n, --dry-run              print the plan and copy nothing
  -0, --null                 text list files and the printed plan use NUL
                               instead of line ends

The copy:
  -j, --jobs=N               copy up to N items at once (default: the number of
                               processors)
      --fsync                flush every copy to the device before it takes its
                               place, and its folder after
      --verify               also read every copy back from the device and
                               compare it with its source before it takes its
                               place (implies --fsync)
  -v, --verbose              print SOURCE -> DESTINATION for every item copied,
                               and a closing count on standard error
  -q, --quiet                print no warnings, only what was not copied
      --progress             show progress on standard error (default: only
                               when it is a terminal)
      --no-progress          show no progress
  -h, --help                 print this help and exit
  -V, --version              print the version and exit

Each SOURCE operand is added as -s adds it. Sources and destinations keep the
order in which they stand on the command line. Put -- before names that start
with '-', or write --source=NAME. Long options may be shortened to any prefix
that names one option. Text list files may be 8-bit, UTF-8 or UTF-16 (by their
byte-order mark) and may be pipes, as in -S <(find ...).

A destination folder that does not exist is refused (nothing is copied) unless
--mkpath is given; a dry run prints the plan and warns of it. Below a
destination, a file source gets every missing folder of its planned path, while
a folder source makes only its own folder (as the window does): the levels
--preserve keeps above it must exist.

--preserve takes a number as the window's levels box reads it (blanks around
it, a sign and a fraction are fine). Levels are counted in the path as written:
the first name of a path is never kept (for an absolute path it is the empty
name before the first /), so write ./docs/a.txt rather than docs/a.txt to keep
docs. The names after it are read with . and .. resolved: a .. takes the name
before it away, one with no name before it is dropped, so a planned copy never
climbs out of its destination folder.

The plan goes to standard output, one planned copy per line:
  SOURCE will be copied to PLANNED-DESTINATION
A copying run prints nothing there (but with --verbose). An existing file is
replaced whole (the copy is made beside it and takes its place only when
complete), with its permission bits and times taken from the source. With
--jobs above 1, copies to different places run at the same time; copies that
meet (the same destination, or one copy's source another's destination) keep
plan order, so the outcome is that of a run in plan order.

A folder is merged into its destination without following any symbolic link
below it: a subfolder found there as a link is left out, and so is one that is
a folder of the source under another name (a bind mount). Every item not copied
is reported on standard error as
  duplora-cli: DESTINATION: REASON
where DESTINATION is the subfolder left out, when that is the reason; a source
that is not there is reported once, as
  duplora-cli: SOURCE: source file not found
and so is every folder below --files-in or --dest-tree that cannot be listed,
as
  duplora-cli: FOLDER: REASON
Folders those walks leave out by name (a name with a control character, '?' or
bytes that are not UTF-8) are named as warnings:
  duplora-cli: FOLDER: warning: REASON
In these folder names control characters and bytes that are not UTF-8 show as
\xHH and a backslash as \\.

Exit status: 0 when every item was copied (or the plan printed), 1 when some
items were not copied or a folder could not be listed, 2 for a usage error (an
unknown option, a missing or invalid value, no source or no destination, a
destination folder that does not exist, a text list file that cannot be read,
a --files-in or --dest-tree folder that is not there); after a usage error
nothing is copied.

Examples:
  duplora-cli -s report.pdf -s ./photos -d /mnt/usb1 -d /mnt/usb2
  duplora-cli -f ~/music -e mp3 --dest-tree /srv/players -p 1 -r -n
  find ~/src -name '*.c' -print0 |
    duplora-cli -0 -S /dev/stdin -d /backup/a -d /backup/b -p 2
)HELP";
}

namespace {

// The options that take no letter.
enum LongOnly : int {
  // Codes from 256 up cannot clash with any letter getopt_long returns, nor with 1 (an operand) or
  // '?' (an error). The enumerators after this one count up from it.
  kLongDestTree = 256,
  kLongMkpath,
  kLongFsync,
  kLongVerify,
  kLongProgress,
  kLongNoProgress,
};

// "-" first: operands come back in their place among the options (as option 1), so
// sources keep the order of the command line.
constexpr const char* kShortOptions = "-s:S:f:e:d:t:D:p:rn0j:vqhV";

// --target-directory returns 't' and --dest returns 'd', and the switch handles both in one case.
// The all-null last entry ends the table for getopt_long, and OptionName skips it because its name
// is null.
constexpr option kLongOptions[] = {
    {"source", required_argument, nullptr, 's'},
    {"sources-from", required_argument, nullptr, 'S'},
    {"files-in", required_argument, nullptr, 'f'},
    {"ext", required_argument, nullptr, 'e'},
    {"dest", required_argument, nullptr, 'd'},
    {"target-directory", required_argument, nullptr, 't'},
    {"dests-from", required_argument, nullptr, 'D'},
    {"dest-tree", required_argument, nullptr, kLongDestTree},
    {"mkpath", no_argument, nullptr, kLongMkpath},
    {"preserve", required_argument, nullptr, 'p'},
    {"rename-duplicates", no_argument, nullptr, 'r'},
    {"dry-run", no_argument, nullptr, 'n'},
    {"null", no_argument, nullptr, '0'},
    {"jobs", required_argument, nullptr, 'j'},
    {"fsync", no_argument, nullptr, kLongFsync},
    {"verify", no_argument, nullptr, kLongVerify},
    {"verbose", no_argument, nullptr, 'v'},
    {"quiet", no_argument, nullptr, 'q'},
    {"progress", no_argument, nullptr, kLongProgress},
    {"no-progress", no_argument, nullptr, kLongNoProgress},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// An empty problem means libc has already printed what was wrong; the default case of the switch
// relies on this.
CommandLine UsageError(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.problem = std::move(problem);
  return line;
}

// The option's name as the messages give it: its long form where it has one.
std::string OptionName(int code) {
  // The first entry whose code matches gives the name, so 'd' gives "--dest" and 't' gives
  // "--target-directory". Operands arrive as code 1, which no entry has, so they fall through to
  // "SOURCE".
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && o.val == code)
      return std::string("--") + o.name;
  }
  return "SOURCE";
}

// 1 to 1024 in decimal digits, nothing else.
bool ReadJobs(const char* text, unsigned& jobs) {
  // strtoul on its own would accept leading blanks and a sign, and "-1" would wrap to a huge
  // unsigned value. Requiring a digit first keeps the input to plain digits; "08" is still read as
  // 8.
  if (*text < '0' || *text > '9')
    return false;
  char* end = nullptr;
  // errno is cleared first so that an ERANGE seen afterwards can only come from this strtoul call,
  // for example on a twenty-digit count.
  errno = 0;
  const unsigned long value = std::strtoul(text, &end, 10);
  // A non-null end character rejects trailing text such as "4x". On any failure jobs is left
  // untouched, so the default job count stays.
  if (errno != 0 || *end != '\0' || value < 1 || value > 1024)
    return false;
  jobs = static_cast<unsigned>(value);
  return true;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  // libc says what is wrong with an option in the GNU words, under the program's own name
  // whatever path started it.
  static char program_name[] = "duplora-cli";
  // getopt_long works on a copy of the pointers, so changing the program name and adding the null
  // terminator never alter the caller's argv.
  std::vector<char*> args(argv, argv + argc);
  // Even with an argc of 0 there is a slot at index 0, so the scan still starts at index 1.
  if (args.empty())
    args.push_back(program_name);
  args[0] = program_name;
  // The trailing null matches argv[argc]; count below leaves it out.
  args.push_back(nullptr);
  // With glibc, setting optind to 0 rather than 1 also resets getopt's hidden scan state. Without
  // that, a second parse could carry on from where the first one stopped.
  optind = 0;  // a fresh scan (the tests parse many command lines)
  // With opterr set, libc prints its own message for an unknown option or a missing value, and
  // getopt_long then returns '?'.
  opterr = 1;

  using Kind = ListOption::Kind;
  Options options;
  bool help = false;
  bool version = false;
  bool extension_given = false;
  std::string problem;  // the first value that is not right
  // Only the first problem is kept. Scanning goes on after it, so a later --help or --version
  // still wins over an earlier bad value.
  const auto note = [&](std::string what) {
    if (problem.empty())
      problem = std::move(what);
  };
  // The three source kinds go to options.sources and every other kind goes to
  // options.destinations, so each list keeps command-line order.
  const auto add = [&](Kind kind, int code, const char* value) {
    // An empty path would name the root folder once a separator is added to it.
    if (*value == '\0')
      return note(OptionName(code) + ": empty name given");
    const bool source =
        kind == Kind::kSource || kind == Kind::kSourcesFrom || kind == Kind::kFilesIn;
    (source ? options.sources : options.destinations).push_back({kind, value});
  };
  const int count = static_cast<int>(args.size()) - 1;
  for (;;) {
    // A null longindex is enough here, because the returned code alone identifies the option.
    const int code = ::getopt_long(count, args.data(), kShortOptions, kLongOptions, nullptr);
    if (code == -1)
      break;
    switch (code) {
      // Code 1 is an operand returned in place, because of the leading "-" in kShortOptions. Its
      // messages name it "SOURCE".
      case 1:
        add(Kind::kSource, 1, optarg);
        break;
      case 's':
        add(Kind::kSource, code, optarg);
        break;
      case 'S':
        add(Kind::kSourcesFrom, code, optarg);
        break;
      case 'f':
        add(Kind::kFilesIn, code, optarg);
        break;
      case 'd':
      case 't':
        add(Kind::kDestination, code, optarg);
        break;
      case 'D':
        add(Kind::kDestinationsFrom, code, optarg);
        break;
      case kLongDestTree:
        add(Kind::kDestTree, code, optarg);
        break;
      case 'e':
        options.extension = optarg;
        extension_given = true;
        break;
      case 'p':
        // The text is stored even when it is invalid. Only the noted problem stops the run, so the
        // levels text is kept exactly as typed.
        options.preserve = optarg;
        if (!Copy::IsNumericText(options.preserve))
          note(std::string("invalid level count '") + optarg + "'");
        break;
      case 'j':
        if (!ReadJobs(optarg, options.jobs))
          note(std::string("invalid job count '") + optarg + "' (give 1 to 1024)");
        break;
      case kLongMkpath:
        options.mkpath = true;
        break;
      case 'r':
        options.rename_duplicates = true;
        break;
      case 'n':
        options.dry_run = true;
        break;
      case '0':
        options.null_separated = true;
        break;
      case kLongFsync:
        options.fsync = true;
        break;
      case kLongVerify:
        options.verify = true;
        break;
      case 'v':
        options.verbose = true;
        break;
      case 'q':
        options.quiet = true;
        break;
      case kLongProgress:
      // Whichever of --progress and --no-progress comes last decides. "--no-progress --progress"
      // turns progress on.
      case kLongNoProgress:
        options.progress = code == kLongProgress;
        break;
      case 'h':
        help = true;
        break;
      case 'V':
        version = true;
        break;
      // Only '?' or an unexpected code gets here, so the rest of the command line is not scanned.
      default:
        // '?': libc has said what is wrong.
        return UsageError({});
    }
  }
  // After --: every name is a source, whatever it looks like.
  for (int i = optind; i < count; ++i)
    add(Kind::kSource, 1, args[static_cast<std::size_t>(i)]);

  // This check runs before the noted problem, so "-j 0 --help" prints the help and "-p x -V"
  // prints the version, with no usage error.
  if (help || version) {
    CommandLine line;
    line.action = help ? CommandLine::Action::kHelp : CommandLine::Action::kVersion;
    return line;
  }
  if (!problem.empty())
    return UsageError(problem);
  // The check looks at every source after the scan, so the order does not matter: "-e mp3 -f
  // ~/music" is accepted just like "-f ~/music -e mp3".
  if (extension_given && !std::any_of(options.sources.begin(), options.sources.end(),
                                      [](const ListOption& o) { return o.kind == Kind::kFilesIn; }))
    return UsageError("--ext requires --files-in");
  if (options.sources.empty())
    return UsageError("no source given (use -s, -S, -f or a SOURCE operand)");
  if (options.destinations.empty())
    return UsageError("no destination given (use -d, -t, -D or --dest-tree)");
  // The action is left at CommandLine's default, and the parsed options move in.
  CommandLine line;
  line.options = std::move(options);
  return line;
}

}  // namespace duplora::Cli
