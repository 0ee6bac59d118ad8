/*
 * Reads the window program's command line in two passes. QuestionAsked scans the raw arguments by
 * hand for a help or version request before Qt starts. ReadStartArguments runs getopt_long over
 * what Qt left, collecting paths made absolute from the current folder.
 */
#include "window/start_arguments.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace duplora {

namespace {

constexpr option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// "--help" and its prefixes down to "--h", likewise "--version".
bool IsLongForm(std::string_view arg, std::string_view name) {
  // The length must be at least 3, so "--h" and "--he" count but a bare "--" does not; an argument
  // longer than the name, such as "--helpx", never matches.
  return arg.size() >= 3 && arg.size() <= name.size() && name.substr(0, arg.size()) == arg;
}

std::string Absolute(const std::string& path) {
  if (path.empty() || path.front() == '/')
    return path;
  std::string folder(4096, '\0');
  // getcwd fails with ERANGE when the buffer is too short, so the buffer doubles, 4096 then 8192,
  // until the folder fits. Any other error returns the path unchanged.
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE)
      return path;
    folder.resize(folder.size() * 2);
  }
  // The buffer is cut back to the terminating null so that no padding is joined to the path.
  folder.resize(std::strlen(folder.c_str()));
  // At the root this yields "/a" rather than "//a".
  return folder == "/" ? folder + path : folder + "/" + path;
}

}  // namespace

StartArguments::Action QuestionAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--")
      break;
    // Short ones alone or bundled: -h, -V, -hV.
    const bool letters = arg.size() >= 2 && arg[0] == '-' &&
                         arg.find_first_not_of("hV", 1) == std::string_view::npos;
    // Help wins within a bundle: "-Vh" contains 'h' and so gives kHelp. A lone "-" is too short to
    // count as letters.
    if (IsLongForm(arg, "--help") || (letters && arg.find('h') != std::string_view::npos))
      return StartArguments::Action::kHelp;
    if (IsLongForm(arg, "--version") || letters)
      return StartArguments::Action::kVersion;
  }
  return StartArguments::Action::kRun;
}

StartArguments ReadStartArguments(int argc, char** argv) {
  // The static array outlives the call, and replacing args[0] makes libc's error messages begin
  // with this name. Only the copied pointer vector is handed to getopt, not argv itself.
  static char program_name[] = "duplora";
  std::vector<char*> args(argv, argv + argc);
  if (args.empty())
    args.push_back(program_name);
  args[0] = program_name;
  args.push_back(nullptr);
  // Setting optind to 0 makes GNU getopt reinitialise fully, so a second call starts from a clean
  // state. Setting opterr to 1 lets it print unknown-option messages.
  optind = 0;
  opterr = 1;
  StartArguments read;
  // count leaves out the trailing null pointer that getopt_long needs as a terminator.
  const int count = static_cast<int>(args.size()) - 1;
  // "-" first: paths come back in their place, as option 1.
  for (int code; (code = ::getopt_long(count, args.data(), "-hV", kOptions, nullptr)) != -1;) {
    switch (code) {
      case 1:
        read.paths.push_back(Absolute(optarg));
        break;
      case 'h':
        read.action = StartArguments::Action::kHelp;
        break;
      case 'V':
        // Help takes precedence whatever the order, so "-V -h" and "-h -V" both end as kHelp.
        if (read.action != StartArguments::Action::kHelp)
          read.action = StartArguments::Action::kVersion;
        break;
      default:
        read.action = StartArguments::Action::kUsageError;
        return read;
    }
  }
  // Arguments after "--" stop getopt and remain from optind on; they are taken as paths.
  for (int i = optind; i < count; ++i)
    read.paths.push_back(Absolute(args[static_cast<std::size_t>(i)]));
  return read;
}

std::string WindowHelpText() {
  return R"HELP(Usage: duplora [OPTION]... [PATH]...
Open the Duplora window: copy a set of files into a set of folders, every
source into every destination, with a plan to read before anything is written.

Each PATH goes on the source list as if it were dropped there: a file as it is,
a folder with every file of its tree.

  -h, --help     print this help and exit
  -V, --version  print the version and exit

Qt's own options (such as -platform, -style or -geometry) work as in every Qt
program. duplora-cli carries out the same plans without a window.
)HELP";
}

}  // namespace duplora
