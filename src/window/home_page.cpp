/*
 * Decides once whether to open the home page, using a draw from 1 to 100 that must come out as 7.
 * The fraction comes from the caller's source, or else from a generator seeded with the local
 * seconds since midnight.
 */
#include "window/home_page.h"

#include <chrono>
#include <ctime>
#include <random>

#include "core/messages.h"
#include "core/ui.h"

namespace duplora::Main {

namespace {

double SecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

double SeededFraction() {
  std::mt19937 generator(static_cast<std::mt19937::result_type>(SecondsSinceMidnight()));
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

}  // namespace

int HomePageDraw(double fraction) {
  // Truncates, then adds one: 0.0 draws 1, 0.065 draws 7 and 0.999 draws 100.
  return static_cast<int>(fraction * 100) + 1;
}

void OpenHomePageByChance(Ui& ui, const std::function<double()>& random_fraction) {
  const double fraction = random_fraction ? random_fraction() : SeededFraction();
  if (HomePageDraw(fraction) == 7)
    ui.ShellOpen(Text::kHomePage);
}

}  // namespace duplora::Main
