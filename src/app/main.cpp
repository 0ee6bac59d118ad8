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
  // Closing the window ends the process at once, also while a long handler is between two
  // pauses for events. Every setting was stored when it changed, so nothing is lost.
  env.end_program = [] { std::_Exit(EXIT_SUCCESS); };
  duplora::Form1 form(env);
  ui.SetOwner(&form);
  form.Form_Load();
  form.show();
  return app.exec();
}
