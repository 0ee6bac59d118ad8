// The Qt Ui knows when a handler is letting events run: a window closed then ends the
// program at once, while a window closed from the main loop ends through Qt's shutdown.
#include <gtest/gtest.h>

#include <QTimer>
#include <vector>

#include "window/qt_ui.h"

namespace duplora {
namespace {

TEST(QtUiYield, BetweenYieldsOnlyWhileDoEventsRuns) {
  QtUi ui;
  std::vector<bool> seen;
  QTimer::singleShot(0, [&] {
    seen.push_back(ui.HandlerBetweenYields());
    // A yield inside a yield, and what is seen after the inner one returned.
    QTimer::singleShot(0, [&] { seen.push_back(ui.HandlerBetweenYields()); });
    ui.DoEvents();
    seen.push_back(ui.HandlerBetweenYields());
  });
  EXPECT_FALSE(ui.HandlerBetweenYields());
  ui.DoEvents();
  EXPECT_FALSE(ui.HandlerBetweenYields());
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));
}

}  // namespace
}  // namespace duplora
