#pragma once

// The real main window for the copy benchmarks, offscreen, on a Ui that lets window events
// run and answers every box with OK, and on settings kept in memory.

#include <QApplication>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "memory_settings.h"
#include "window/form1.h"
#include "window/text_codec.h"

namespace duplora::copybench {

class BenchUi : public bench::NullUi {
 public:
  std::vector<std::string> boxes;
  void DoEvents() override { QCoreApplication::processEvents(); }

 protected:
  int ShowMessage(const std::string& text, int, const std::string&) override {
    boxes.push_back(text);
    return MsgBoxAnswer::kOk;
  }
};

using bench::MemorySettings;

struct BenchForm {
  BenchUi ui;
  MemorySettings settings;
  std::unique_ptr<Form1> form;

  BenchForm() {
    settings.Save(SettingKey::kSnapshot, "taken");
    Form1Environment env;
    env.ui = &ui;
    env.settings = &settings;
    env.program_folder = ToNativePath(QCoreApplication::applicationDirPath());
    env.random_fraction = [] { return 0.5; };
    env.take_sample_snapshot = [] {};
    form = std::make_unique<Form1>(env);
    form->Form_Load();
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    QCoreApplication::processEvents();
  }
};

// The application object every window needs, offscreen unless told otherwise, and the
// window on it; the window goes before the application.
struct BenchSession {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<BenchForm> bench;

  BenchSession(int& argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = std::make_unique<QApplication>(argc, argv);
    bench = std::make_unique<BenchForm>();
  }
  ~BenchSession() { bench.reset(); }
};

}  // namespace duplora::copybench
