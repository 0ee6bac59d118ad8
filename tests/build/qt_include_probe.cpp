// Compiled only by a test that expects it to fail: the engine has no Qt on its paths.
#include <QString>

QString probe() {
  return QString();
}
