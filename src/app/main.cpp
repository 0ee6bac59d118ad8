#include <QApplication>
#include <cstdlib>

#include "core/messages.h"
#include "window/form1.h"
#include "window/qsettings_store.h"
#include "window/qt_ui.h"
#include "window/text_codec.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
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
  return app.exec();
}
