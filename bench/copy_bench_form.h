#pragma once

// The real main window for the copy benchmarks, offscreen, on the quiet Ui with window
// events run, and on settings kept in memory.

#include <QApplication>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/map_settings.h"
#include "support/quiet_ui.h"
#include "window/form1.h"
#include "window/text_codec.h"

namespace duplora::copybench {

// The quiet Ui, but with window events run, as the window's own runs need them, and the
// clipboard handed on to another Ui when one is given.
class BenchUi : public testing::QuietUi {
 public:
  void DoEvents() override { QCoreApplication::processEvents(); }
  bool ClipboardClear() override {
    return forward_clipboard != nullptr ? forward_clipboard->ClipboardClear()
                                        : testing::QuietUi::ClipboardClear();
  }
  bool ClipboardSetText(const std::string& text) override {
    return forward_clipboard != nullptr ? forward_clipboard->ClipboardSetText(text)
                                        : testing::QuietUi::ClipboardSetText(text);
  }

  Ui* forward_clipboard = nullptr;
};

struct BenchForm {
  BenchUi ui;
  testing::MapSettings settings;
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
