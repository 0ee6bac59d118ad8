// How long the main window takes to take in and show 100,000 list entries.
//
// Appends 100,000 paths to the source list of the real main window, in one batch and one
// at a time, and forces the list to lay out and paint (scrolled to the end). Also fills
// the summary text box with 100,000 lines. One more run appends one at a time and lets
// window events run after every 100 entries, and one removes 1,000 single entries from
// the middle with events after each, as the filters do. Prints the median of several runs and the
// ratio to the budget of one second. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench_result.h"
#include "support/map_settings.h"
#include "window/form1.h"
#include "window/form1_summary_text.h"
#include "window/path_list_view.h"
#include "window/qt_ui.h"

namespace {

constexpr int kEntries = 100000;
constexpr int kRuns = 7;
constexpr double kBudgetMs = 1000.0;

using duplora::testing::MapSettings;

std::vector<std::string> SamplePaths() {
  std::vector<std::string> paths;
  paths.reserve(kEntries);
  for (int i = 0; i < kEntries; ++i) {
    paths.push_back("/home/user/projects/archive " + std::to_string(i / 500) + "/photos/img_" +
                    std::to_string(i) + ".jpg");
  }
  return paths;
}

void ShowListEnd(duplora::PathListView& list) {
  list.scrollToBottom();
  QCoreApplication::processEvents();
  list.viewport()->repaint();
  // The last entry must be the one on screen, or nothing was laid out.
  const QRect last = list.visualRect(list.Model().index(list.Count() - 1, 0));
  if (!list.viewport()->rect().contains(last.center())) {
    std::fprintf(stderr, "the last entry is not on screen\n");
    std::exit(1);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs one measurement on a freshly loaded, shown main window.
double TimeOnFreshWindow(const std::function<void(duplora::Form1&)>& work) {
  duplora::QtUi ui;
  MapSettings settings;
  settings.Save("Snapshot", "taken");
  duplora::Form1Environment env;
  env.ui = &ui;
  env.settings = &settings;
  env.random_fraction = [] { return 0.5; };
  duplora::Form1 form(env);
  form.Form_Load();
  form.show();
  QCoreApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  work(form);
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Report(const char* what, std::vector<double> times) {
  const double median = Median(times);
  std::printf("%-46s median %8.1f ms  (min %7.1f, max %7.1f)  ratio to 1 s budget %.3f\n", what,
              median, *std::min_element(times.begin(), times.end()),
              *std::max_element(times.begin(), times.end()), median / kBudgetMs);
  duplora::bench::PrintResult("list append", what, median, "ms", "budget", kBudgetMs, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const std::vector<std::string> paths = SamplePaths();
  std::printf("%d entries, %d runs each, platform %s\n", kEntries, kRuns,
              qPrintable(QGuiApplication::platformName()));

  std::vector<double> batch, single, yielding, removing, text;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<std::string> copy = paths;
    batch.push_back(TimeOnFreshWindow([&](duplora::Form1& form) {
      form.ListView1()->AppendMany(std::move(copy));
      ShowListEnd(*form.ListView1());
    }));
    single.push_back(TimeOnFreshWindow([&](duplora::Form1& form) {
      for (const std::string& path : paths)
        form.ListView1()->Append(path);
      ShowListEnd(*form.ListView1());
    }));
    // As a folder walk adds: one at a time, letting events run after every 100 entries.
    yielding.push_back(TimeOnFreshWindow([&](duplora::Form1& form) {
      for (int i = 0; i < kEntries; ++i) {
        form.ListView1()->Append(paths[static_cast<std::size_t>(i)]);
        if (i % 100 == 99)
          QCoreApplication::processEvents();
      }
      ShowListEnd(*form.ListView1());
    }));
    // As the filters remove: 1,000 single entries from 100,000, events after each.
    removing.push_back(TimeOnFreshWindow([&](duplora::Form1& form) {
      form.ListView1()->AppendMany(paths);
      ShowListEnd(*form.ListView1());
      for (int i = 0; i < 1000; ++i) {
        form.ListView1()->Remove(kEntries / 2);
        QCoreApplication::processEvents();
      }
      ShowListEnd(*form.ListView1());
    }));
    std::string lines;
    for (const std::string& path : paths) {
      lines += path + " will be copied to /media/backup" + path;
      lines += "\r\n";
    }
    text.push_back(TimeOnFreshWindow([&](duplora::Form1& form) {
      form.Text4()->SetText(lines);
      form.Text4()->verticalScrollBar()->setValue(form.Text4()->verticalScrollBar()->maximum());
      QCoreApplication::processEvents();
      form.Text4()->viewport()->repaint();
    }));
  }
  Report("ListView1: append 100,000 in one batch + show", batch);
  Report("ListView1: append 100,000 one by one + show", single);
  Report("ListView1: one by one, events every 100 + show", yielding);
  Report("ListView1: remove 1,000 of 100,000, events each", removing);
  Report("Text4: set 100,000 summary lines + show end", text);
  return 0;
}
