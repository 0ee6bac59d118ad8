#include "cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <map>

namespace duplora::Cli {

std::string HelpText() {
  return std::string("Usage: ") + kProgramName + R"HELP( [OPTION]... [--] [SOURCE]...
Copy every source into every destination folder, by the same plan the Duplora window
builds: one planned copy per source and destination, each source keeping as many of its
last folder names as --preserve asks for.

  -s, --source PATH        add a source entry; a PATH naming an existing folder gets a
                           trailing / and is copied whole, as the window's source
                           "Add Folder(s)" does; anything else is taken as given
  -S, --sources-from FILE  add each non-blank line of a text list file, read as the window reads it
  -f, --files-in DIR       add every file of the tree below DIR, as "Add All Files In Folder" does
  -e, --ext EXT            the extension for --files-in (default *)
  -d, --dest DIR           add a destination folder; a trailing / is added when missing
  -D, --dests-from FILE    add each non-blank line of a text list file as a destination
  -t, --dest-tree DIR      add DIR and every folder below it, as "Add All Subfolders In Folder" does
  -p, --preserve TEXT      the levels to preserve, read as the window reads its levels box (default 0)
  -r, --rename-duplicates  the duplicate option
  -n, --dry-run            print the plan and copy nothing
  -0, --null               text list files and the printed plan use NUL instead of line ends
  -j, --jobs N             copy up to N items at once (default: the number of processors)
      --fsync              flush every copy to the device before it takes its place, and
                           its folder after, so a power cut leaves the old file or the new
      --verify             also read every copy back from the device and compare it with
                           its source before it takes its place; one that differs fails
                           with "copy did not verify" and the old file stays (implies --fsync)
  -v, --verbose            print SOURCE -> DESTINATION for every item copied, and a closing
                           count on stderr
      --progress           show progress on stderr (default: only when stderr is a terminal)
      --no-progress
  -h, --help               print usage to stdout and exit 0
  -V, --version            print "duplora-cli " and the version and exit 0

Each SOURCE operand is added as -s adds it. Sources and destinations keep the order in
which they stand on the command line. Put -- before names that start with '-', or write
--source=NAME. Text list files may be 8-bit, UTF-8 or UTF-16 (by their byte-order mark)
and may be pipes, as in -S <(find ...).

Levels are counted in the path as written: the first name of a path is never kept (for
an absolute path it is the empty name before the first /), so write ./docs/a.txt rather
than docs/a.txt to keep docs. The names after it are read with . and .. resolved: a ..
takes the name before it away, one with no name before it is dropped, so a planned copy
never climbs out of its destination folder.

The plan goes to standard output, one planned copy per line:
  SOURCE will be copied to PLANNED-DESTINATION
A copying run prints nothing there. Missing folders are made; an existing file is
replaced whole (the copy is written beside it and renamed over it), with its permission
bits and times taken from the source. With --jobs above 1, copies to different places run
at the same time; copies that meet (the same destination, or one copy's source another's
destination) keep plan order, so the outcome is that of a run in plan order.

A folder is merged into its destination without following any symbolic link below it:
a subfolder found there as a link is left out, and so is one that is a folder of the
source under another name (a bind mount). Every item not copied is reported on standard
error as
  duplora-cli: DESTINATION: REASON
where DESTINATION is the subfolder left out, when that is the reason, and so is every folder below --files-in or --dest-tree that cannot be listed, as
  duplora-cli: FOLDER: REASON
Folders those walks leave out by name (a name with a control character, '?' or bytes that
are not UTF-8) are named as
  duplora-cli: FOLDER: warning: REASON
In these folder names control characters and bytes that are not UTF-8 show as \xHH and a
backslash as \\.

Exit status: 0 when every item was copied (or the plan printed), 1 when some items were
not copied or a folder could not be listed, 2 for a usage error (an unknown option, a
missing argument, no source or no destination given, a text list file that cannot be
read, a --files-in or --dest-tree folder that is not there); after a usage error nothing
is copied.

Examples:
  duplora-cli -s report.pdf -s ./photos -d /mnt/usb1 -d /mnt/usb2
  duplora-cli -f ~/music -e mp3 -t /srv/players -p 1 -r -n
  find ~/src -name '*.c' -print0 | duplora-cli -0 -S /dev/stdin -d /backup/a -d /backup/b -p 2
)HELP";
}

namespace {

CommandLine UsageError(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.problem = std::move(problem);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CLI::App app{"", kProgramName};
  app.set_help_flag();  // ours prints the text above
  bool help = false;
  bool version = false;
  app.add_flag("-h,--help", help);
  app.add_flag("-V,--version", version);

  using Kind = ListOption::Kind;
  std::map<Kind, std::vector<std::string>> values;
  std::map<const CLI::Option*, Kind> kinds;
  auto list = [&](const char* names, Kind kind, const char* type) {
    CLI::Option* option =
        app.add_option(names, values[kind])->type_name(type)->allow_extra_args(false);
    kinds[option] = kind;
    return option;
  };
  list("-s,--source", Kind::kSource, "PATH");
  list("-S,--sources-from", Kind::kSourcesFrom, "FILE");
  CLI::Option* files_in = list("-f,--files-in", Kind::kFilesIn, "DIR");
  list("-d,--dest", Kind::kDestination, "DIR");
  list("-D,--dests-from", Kind::kDestinationsFrom, "FILE");
  list("-t,--dest-tree", Kind::kDestTree, "DIR");
  std::vector<std::string> operands;
  CLI::Option* operand_option = app.add_option("SOURCE", operands)->type_name("SOURCE");

  Options options;
  const auto last = CLI::MultiOptionPolicy::TakeLast;
  app.add_option("-e,--ext", options.extension)
      ->type_name("EXT")
      ->multi_option_policy(last)
      ->needs(files_in);
  app.add_option("-p,--preserve", options.preserve)->type_name("TEXT")->multi_option_policy(last);
  app.add_flag("-r,--rename-duplicates", options.rename_duplicates);
  app.add_flag("-n,--dry-run", options.dry_run);
  app.add_flag("-0,--null", options.null_separated);
  app.add_option("-j,--jobs", options.jobs)
      ->type_name("N")
      ->multi_option_policy(last)
      ->check(CLI::Range(1u, 1024u));
  app.add_flag("--fsync", options.fsync);
  app.add_flag("--verify", options.verify);
  app.add_flag("-v,--verbose", options.verbose);
  CLI::Option* progress = app.add_flag("--progress");
  CLI::Option* no_progress = app.add_flag("--no-progress");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return UsageError(error.what());
  }
  if (help) {
    CommandLine line;
    line.action = CommandLine::Action::kHelp;
    return line;
  }
  if (version) {
    CommandLine line;
    line.action = CommandLine::Action::kVersion;
    return line;
  }

  // The options in the order they were given, each taking its next value.
  std::map<Kind, std::size_t> used;
  std::size_t operands_used = 0;
  for (const CLI::Option* option : app.parse_order()) {
    // An empty path would name the root folder once a separator is added to it.
    const auto empty = [&] { return UsageError(option->get_name() + ": empty name given"); };
    if (option == operand_option) {
      if (operands[operands_used].empty())
        return empty();
      options.sources.push_back({Kind::kSource, operands[operands_used++]});
    } else if (option == progress || option == no_progress) {
      options.progress = option == progress;
    } else if (const auto it = kinds.find(option); it != kinds.end()) {
      const Kind kind = it->second;
      ListOption entry{kind, values[kind][used[kind]++]};
      if (entry.value.empty())
        return empty();
      const bool source =
          kind == Kind::kSource || kind == Kind::kSourcesFrom || kind == Kind::kFilesIn;
      (source ? options.sources : options.destinations).push_back(std::move(entry));
    }
  }
  if (options.sources.empty())
    return UsageError("no source given (use -s, -S, -f or a SOURCE operand)");
  if (options.destinations.empty())
    return UsageError("no destination given (use -d, -D or -t)");
  CommandLine line;
  line.options = std::move(options);
  return line;
}

}  // namespace duplora::Cli
