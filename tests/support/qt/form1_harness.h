#pragma once

#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "support/map_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "window/form1.h"

namespace duplora::testing {

// A Form1 on the scripted Ui, an in-memory store and an empty program folder of its own.
// The home-page draw answers a fraction that never opens the page unless a test sets one,
// and the sample snapshot is counted rather than taken.
struct Form1Harness {
  ScriptedUi ui;
  MapSettings settings;
  TempDir program_folder;
  double fraction = 0.5;
  // Where the window finds the mouse pointer on the screen; nothing means the real one.
  std::optional<QPoint> cursor_position;
  int snapshots_taken = 0;
  std::unique_ptr<Form1> form;

  Form1Environment Environment() {
    Form1Environment env;
    env.ui = &ui;
    env.settings = &settings;
    env.program_folder = program_folder.path();
    env.random_fraction = [this] { return fraction; };
    env.take_sample_snapshot = [this] { ++snapshots_taken; };
    env.cursor_position = [this] { return cursor_position ? *cursor_position : QCursor::pos(); };
    return env;
  }

  // Makes the window and runs its start-up sequence.
  Form1& Load() {
    form = std::make_unique<Form1>(Environment());
    form->Form_Load();
    return *form;
  }

  // Shows the loaded window as the active one, where the keyboard goes; false when the
  // platform did not make it active.
  bool ShowActive() {
    form->show();
    form->activateWindow();
    return QTest::qWaitForWindowActive(form.get());
  }
};

}  // namespace duplora::testing
