#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "core/messages.h"
#include "window/form1.h"
#include "window/qsettings_store.h"
#include "window/qt_ui.h"
#include "window/start_arguments.h"
#include "window/text_codec.h"

namespace {

// --help and --version answer on the terminal; a window needs none of it.
int Answer(duplora::StartArguments::Action action) {
  if (action == duplora::StartArguments::Action::kHelp)
    std::fputs(duplora::WindowHelpText().c_str(), stdout);
  else
    std::printf("duplora %s\n", DUPLORA_VERSION);
  return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  using Action = duplora::StartArguments::Action;
  // Before Qt, which wants a display.
  if (const Action asked = duplora::QuestionAsked(argc, argv); asked != Action::kRun)
    return Answer(asked);
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  const duplora::StartArguments start = duplora::ReadStartArguments(argc, argv);
  if (start.action == Action::kUsageError) {
    std::fputs("Try 'duplora --help' for more information.\n", stderr);
    return 2;
  }
  if (start.action != Action::kRun)
    return Answer(start.action);
  // Lets the desktop match the window to its installed entry and icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(duplora::Text::kDesktopFileName));
  duplora::QtUi ui;
  duplora::QSettingsStore settings;
  duplora::Form1Environment env;
  env.ui = &ui;
  env.settings = &settings;
  env.program_folder = duplora::ToNativePath(QCoreApplication::applicationDirPath());
  // Every setting was stored when it changed, so closing saves nothing. Closed while no
  // handler runs, the program ends through Qt's own shutdown, which hands what it put on
  // the clipboard to the desktop's clipboard manager. Closed while a handler is between two
  // pauses for events, it ends at once (the window has removed the temporary file of a
  // copy under way): unwinding would finish the handler's work first.
  env.end_program = [&ui] {
    if (ui.HandlerBetweenYields())
      std::_Exit(EXIT_SUCCESS);
  };
  duplora::Form1 form(env);
  ui.SetOwner(&form);
  form.Form_Load();
  form.show();
  // The paths it was started with ("Open With" from a file manager) arrive as a drop
  // does, once the window is up.
  if (!start.paths.empty())
    QTimer::singleShot(0, &form, [&form, &start] { form.DropOnSourceList(start.paths); });
  return app.exec();
}
