// The window's copy run, offscreen: the lists filled, the plan built, then a click on
// "Start Copying", timed until the closing box.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "copy_bench_form.h"
#include "copy_run_tools.h"
#include "window/path_list_view.h"

namespace duplora::copybench {

// Adds nothing to BenchSession but its constructors, so the name declared in the header has a
// definition that StartWindowSession and WindowTool share.
struct WindowSession : BenchSession {
  using BenchSession::BenchSession;
};

std::shared_ptr<WindowSession> StartWindowSession(int& argc, char** argv) {
  return std::make_shared<WindowSession>(argc, argv);
}

Tool WindowTool(std::shared_ptr<WindowSession> session) {
  // The lambda keeps a copy of the shared pointer, so the session stays alive as long as any copy
  // of this Tool does.
  return {"window", "window",
          [session](const Job& job, const std::vector<std::string>& destinations) {
            BenchForm* bench_form = session->bench.get();
            Form1& form = *bench_form->form;
            form.ListView1()->Clear();
            form.ListView1()->AppendMany(job.sources);
            form.ListView2()->Clear();
            form.ListView2()->AppendMany(destinations);
            form.Text1()->setText(QString::fromStdString(job.preserve));
            form.CorrelateListviewsWrapper();
            // Runs the events that filling the lists queued before the timer starts, so they are
            // not counted in the measure.
            QCoreApplication::processEvents();
            // Cleared so that afterwards it holds only this run's boxes; exactly one "Done."
            // counts as clean.
            bench_form->ui.boxes.clear();
            const Measure m = Time([&] { QTest::mouseClick(form.PushButton2(), Qt::LeftButton); });
            // Any other outcome is printed with up to 200 characters of the last box, but the time
            // is still returned.
            if (bench_form->ui.boxes != std::vector<std::string>{"Done."}) {
              std::printf("  ! window run: %zu boxes, last: %.200s\n", bench_form->ui.boxes.size(),
                          bench_form->ui.boxes.empty() ? "" : bench_form->ui.boxes.back().c_str());
            }
            return m;
          }};
}

}  // namespace duplora::copybench
