// Keystrokes into the real window's levels box, timed until the summary text box has
// painted the rebuilt plan.
#include "plan_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "copy_bench_form.h"
#include "copy_bench_support.h"
#include "window/form1_summary_text.h"
#include "window/path_list_view.h"
#include "window/qt_ui.h"

namespace duplora::copybench {

WindowKeystrokes TimeWindowKeystrokes(int& argc, char** argv, std::vector<std::string> sources,
                                      std::vector<std::string> destinations, int runs) {
  BenchSession session(argc, argv);
  BenchForm& bench = *session.bench;
  Form1& form = *bench.form;
  // The lists go into the window: the program holds them once, as it would.
  const auto pairs = static_cast<int>(sources.size() * destinations.size());
  form.ListView1()->AppendMany(std::move(sources));
  form.ListView2()->AppendMany(std::move(destinations));
  form.Check1()->setChecked(true);  // rebuilds
  form.Text1()->setText(QStringLiteral("1"));
  form.Text1()->setFocus();
  form.Text1()->end(false);
  QCoreApplication::processEvents();

  std::vector<double> all, one, none;
  for (int r = 0; r < runs; ++r) {
    // Backspace leaves "" (no level kept, names that occur twice renamed); "1" brings
    // the level back.
    const bool erase = r % 2 == 0;
    const double t0 = Now();
    if (erase) {
      QTest::keyClick(form.Text1(), Qt::Key_Backspace);
    } else {
      QTest::keyClick(form.Text1(), Qt::Key_1);
    }
    QCoreApplication::processEvents();
    form.Text4()->viewport()->repaint();
    const double ms = (Now() - t0) * 1000;
    all.push_back(ms);
    (erase ? none : one).push_back(ms);
    if (form.ListView3()->Count() != pairs) {
      std::printf("  ! the summary holds %d items\n", form.ListView3()->Count());
    }
  }
  if (!bench.ui.boxes.empty())
    std::printf("  ! %zu boxes shown\n", bench.ui.boxes.size());
  const double peak = PeakMemoryMiB();

  // The button's handler on the Ui the program itself uses, for the real clipboard.
  QtUi real(&form);
  bench.ui.forward_clipboard = &real;
  std::vector<double> clipboard;
  for (int r = 0; r < 3; ++r) {
    const double t0 = Now();
    QTest::mouseClick(form.PushButton15(), Qt::LeftButton);
    clipboard.push_back((Now() - t0) * 1000);
  }
  bench.ui.forward_clipboard = nullptr;
  return {Median(all), Median(one), Median(none), peak, Median(clipboard)};
}

}  // namespace duplora::copybench
