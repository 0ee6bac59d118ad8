// Window tests: offscreen, C locale for texts, and a private home and settings folder so
// no test sees the user's store or another test's leftovers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <string>

#include "support/temp_dir.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Made before the application and removed after it, so whatever it writes on the way
  // out goes too.
  const duplora::testing::TempDir home("duplora-ui-tests");
  const std::string config = home / ".config";
  // Qt would otherwise make its runtime folder in the temporary folder and leave it there.
  const std::string runtime = home.MakeDir("runtime");
  chmod(runtime.c_str(), 0700);
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
