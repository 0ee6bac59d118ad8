// The source list's long jobs through the real main window (offscreen), each beside its
// reference, in one run:
//  - the two filters over 100,000 entries, clicked like a person would, beside
//    `grep -c -i` (and `grep -c -i -v`) over the same paths in a file; each at most 10 times
//    grep, and within a budget of 0.5 s;
//  - "Add All Files In Folder" on a tree of 100,000 files in 10,000 folders, beside the
//    engine's folder walk with file listing alone; budget 1.5 times the walk.
// Prints medians and ratios. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
// `job_lists_bench --filters-only` leaves the tree out.
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <fstream>
#include <map>
#include <memory>

#include "bench_result.h"
#include "bench_support.h"
#include "fs/file_probes.h"
#include "fs/folder_tree_files.h"
#include "fs/folder_walk.h"
#include "support/map_settings.h"
#include "support/quiet_ui.h"
#include "support/temp_dir.h"
#include "support/tree_maker.h"
#include "window/form1.h"
#include "window/path_list_view.h"
#include "window/qt_ui.h"

using namespace duplora;
using namespace duplora::bench;

namespace {

constexpr int kEntries = 100000;
constexpr int kFilterRounds = 7;
constexpr int kTreeRounds = 5;
constexpr double kFilterBudgetSeconds = 0.5;
constexpr double kFilterGrepRatio = 10;
constexpr double kTreeBudgetRatio = 1.5;
constexpr int kFolders = 10000;  // below the root, as in the walk benchmark
constexpr int kFilesPerFolder = 10;

// The real dialogs' answers come from a queue; events run as in the program.
class AnsweringUi : public QtUi {
 public:
  std::deque<std::string> inputs;
  std::deque<std::string> folders;
  int boxes = 0;

  std::string PickFolder(const std::string&, const std::string&) override { return Take(folders); }

 protected:
  int ShowMessage(const std::string& text, int, const std::string&) override {
    ++boxes;
    std::fprintf(stderr, "box: %s\n", text.c_str());
    return MsgBoxAnswer::kOk;
  }
  std::string ShowInput(const std::string&, const std::string&, const std::string&) override {
    return Take(inputs);
  }

 private:
  static std::string Take(std::deque<std::string>& queue) {
    if (queue.empty())
      return {};
    std::string answer = std::move(queue.front());
    queue.pop_front();
    return answer;
  }
};

// A loaded, shown main window on the answering Ui.
struct Window {
  AnsweringUi ui;
  testing::MapSettings settings;
  std::unique_ptr<Form1> form;

  Window() {
    settings.Save("Snapshot", "taken");
    Form1Environment env;
    env.ui = &ui;
    env.settings = &settings;
    env.random_fraction = [] { return 0.5; };
    form = std::make_unique<Form1>(env);
    ui.SetOwner(form.get());
    form->Form_Load();
    form->show();
    QCoreApplication::processEvents();
  }

  // Clicks a button and waits until the source list has laid out and painted its end.
  void ClickAndShow(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    PathListView& list = *form->ListView1();
    list.scrollToBottom();
    QCoreApplication::processEvents();
    list.viewport()->repaint();
  }
};

// Photos in numbered folders; one path in ten has "tmp" in some letter case, in a folder
// name or in the file name.
std::vector<std::string> SourcePaths() {
  std::vector<std::string> paths;
  paths.reserve(kEntries);
  const char* const marks[] = {"/tmp", "/TMP", "/Tmp", "/drafts/report.tMp"};
  for (int i = 0; i < kEntries; ++i) {
    std::string path = "/home/user/projects/archive " + std::to_string(i / 500);
    if (i % 10 == 3)
      path += marks[(i / 10) % 4];
    path += "/photos/img_" + std::to_string(i) + ".jpg";
    paths.push_back(std::move(path));
  }
  return paths;
}

struct FilterFigures {
  double ours = 0;
  double grep = 0;
  int kept = 0;
  std::string grep_count;
};

FilterFigures TimeFilter(int button, const std::vector<std::string>& paths,
                         const std::string& list_file, bool invert) {
  std::vector<std::string> grep_argv = {"grep", "-c", "-i"};
  if (invert)
    grep_argv.push_back("-v");
  grep_argv.push_back("TMP");
  grep_argv.push_back(list_file);
  // grep -c exits 1 when it counts nothing; both filters here count something.
  std::string grep_command = "grep -c -i ";
  grep_command += invert ? "-v " : "";
  grep_command += "TMP '" + list_file + "'";

  FilterFigures figures;
  figures.grep_count = FirstLineOf(grep_command);
  std::vector<double> ours, theirs;
  for (int round = 0; round < kFilterRounds; ++round) {
    Window window;
    window.form->ListView1()->AppendMany(paths);
    QCoreApplication::processEvents();
    window.ui.inputs = {"TMP"};
    ours.push_back(Seconds([&] { window.ClickAndShow(window.form->PushButton(button)); }));
    figures.kept = window.form->ListView1()->Count();
    theirs.push_back(Seconds([&] { RunQuietly(grep_argv); }));
  }
  figures.ours = Median(ours);
  figures.grep = Median(theirs);
  return figures;
}

// The engine's part alone: the folder walk, then the file names of every folder.
std::size_t WalkAndList(Ui& ui, const std::string& root) {
  std::vector<std::string> folders = {root + "/"};
  AddFolder::GetSubDirectories2016(ui, folders, true);
  std::size_t files = 0;
  for (const auto& folder : folders)
    files += AddFolder::GetFilesInFolder(folder, "*.*").size() - 1;
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::printf("platform %s, load average %s\n", qPrintable(QGuiApplication::platformName()),
              FirstLineOf("cat /proc/loadavg").c_str());

  // The filters.
  const testing::TempDir scratch("duplora-bench-lists");
  const std::vector<std::string> paths = SourcePaths();
  const std::string list_file = scratch / "paths.txt";
  {
    std::ofstream out(list_file);
    for (const auto& path : paths)
      out << path << '\n';
  }
  RunQuietly({"grep", "-c", "-i", "TMP", list_file});  // warm the file
  std::printf("%d entries, %d rounds per filter, filter text TMP\n", kEntries, kFilterRounds);
  struct FilterRow {
    const char* name;
    int button;
    bool invert;  // grep's counterpart: the entries a filter keeps
  } filters[] = {{"Remove Filenames Containing X", 17, true},
                 {"Remove Filenames Not Contain.X", 11, false}};
  for (const FilterRow& row : filters) {
    const FilterFigures f = TimeFilter(row.button, paths, list_file, row.invert);
    std::printf("%-32s median %.3f s, kept %d (grep counts %s); grep -c -i%s median %.4f s\n",
                row.name, f.ours, f.kept, f.grep_count.c_str(), row.invert ? " -v" : "", f.grep);
    std::printf(
        "%-32s ratio to grep %.1f x (target: at most %.0f x); ratio to the 0.5 s budget %.2f\n", "",
        f.ours / f.grep, kFilterGrepRatio, f.ours / kFilterBudgetSeconds);
    PrintResult("job lists", std::string(row.name) + " (100,000)", f.ours, "s",
                row.invert ? "grep -c -i -v" : "grep -c -i", f.grep, kFilterGrepRatio);
    PrintResult("job lists", std::string(row.name) + " (100,000)", f.ours, "s", "budget",
                kFilterBudgetSeconds, 1.0);
  }

  // "Add All Files In Folder".
  if (argc > 1 && std::string(argv[1]) == "--filters-only")
    return 0;
  const std::string root = scratch / "tree";
  std::printf("making %d folders with %d files each ...\n", kFolders, kFilesPerFolder);
  std::fflush(stdout);
  const double make_time =
      Seconds([&] { testing::MakeFolderTree(root, kFolders, kFilesPerFolder); });
  std::printf("made in %.1f s\n", make_time);
  ::sync();

  testing::QuietUi quiet_ui;
  QtUi window_events;
  const std::size_t walked = WalkAndList(quiet_ui, root);  // warm the tree
  std::vector<double> engine, engine_with_events, tree_files, window;
  int listed = 0;
  for (int round = 0; round < kTreeRounds; ++round) {
    engine.push_back(Seconds([&] { WalkAndList(quiet_ui, root); }));
    engine_with_events.push_back(Seconds([&] { WalkAndList(window_events, root); }));
    tree_files.push_back(Seconds([&] {
      std::vector<std::string> entries;
      AddFolder::AddFolderTreeFiles(window_events, root, "*.*", entries);
    }));
    Window w;
    w.ui.inputs = {"*"};
    w.ui.folders = {root};
    window.push_back(Seconds([&] { w.ClickAndShow(w.form->PushButton4()); }));
    listed = w.form->ListView1()->Count();
    if (w.ui.boxes != 0)
      std::printf("boxes shown: %d\n", w.ui.boxes);
  }
  const double engine_median = Median(engine);
  const double window_median = Median(window);
  std::printf("Add All Files In Folder: %d entries listed (the walk finds %zu files)\n", listed,
              walked);
  std::printf("  through the window        median %.3f s over %d rounds\n", window_median,
              kTreeRounds);
  std::printf("  engine walk + listing     median %.3f s (window events not run)\n", engine_median);
  std::printf("  same, window events run   median %.3f s\n", Median(engine_with_events));
  std::printf("  AddFolderTreeFiles alone   median %.3f s (window events run)\n",
              Median(tree_files));
  std::printf("  ratio window / engine walk %.2f x (budget %.1f x)\n",
              window_median / engine_median, kTreeBudgetRatio);
  PrintResult("job lists", "Add All Files In Folder (100,000 files)", window_median, "s",
              "engine walk + listing", engine_median, kTreeBudgetRatio);
  for (const auto& box : quiet_ui.boxes)
    std::fprintf(stderr, "box: %s\n", box.c_str());
  std::printf("load average at the end %s\n", FirstLineOf("cat /proc/loadavg").c_str());
  return 0;
}
