// Window tests: offscreen, C locale for texts, and a private home and settings folder so
// no test sees the user's store or another test's leftovers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <string>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char home_template[] = "/tmp/duplora-ui-tests-XXXXXX";
  const char* home = mkdtemp(home_template);
  if (home != nullptr) {
    const std::string config = std::string(home) + "/.config";
    setenv("HOME", home, 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  if (home != nullptr) {
    const std::string command = std::string("rm -rf '") + home + "'";
    (void)system(command.c_str());
  }
  return result;
}
