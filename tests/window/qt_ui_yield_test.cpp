// The Qt Ui knows when a handler is letting events run: a window closed then ends the
// program at once, while a window closed from the main loop ends through Qt's shutdown.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <thread>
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

// Yields come by the thousand in a long job and let the events run only now and then; none
// are left waiting for long.
TEST(QtUiYield, EventsPostedDuringAJobRunOnALaterYield) {
  QtUi ui;
  ui.DoEvents();
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ran && std::chrono::steady_clock::now() < give_up) {
    ui.DoEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace duplora
