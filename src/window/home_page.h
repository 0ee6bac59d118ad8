#pragma once

#include <functional>

namespace duplora {
class Ui;
}

namespace duplora::Main {

// The whole number from 1 to 100 that a random fraction in [0, 1) draws.
int HomePageDraw(double fraction);

// On a draw of 7 (about one start in a hundred) opens the maker's home page. The fraction
// comes from random_fraction, or when that is empty from a generator seeded with the
// seconds since midnight. Nothing is shown and the outcome is not examined.
void OpenHomePageByChance(Ui& ui, const std::function<double()>& random_fraction);

}  // namespace duplora::Main
