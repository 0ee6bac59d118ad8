#pragma once

// One figure of a benchmark in a form bench/run gathers into its table: a tab-separated
// line starting with RESULT, beside the figure of its reference and the target (a ratio to
// the reference, written with an x, or a bound on the figure itself).
#include <cstdio>
#include <string>

namespace duplora::bench {

namespace detail {

inline void PrintFigure(const std::string& benchmark, const std::string& what, double value,
                        const std::string& unit, const std::string& reference_name,
                        double reference) {
  std::printf("RESULT\t%s\t%s\t%.4g %s\t%s\t", benchmark.c_str(), what.c_str(), value, unit.c_str(),
              reference_name.c_str());
  if (reference > 0)
    std::printf("%.4g %s\t%.2fx\t", reference, unit.c_str(), value / reference);
  else
    std::printf("-\t-\t");
}

}  // namespace detail

// target 0: no target. reference 0: no reference (the ratio is left out).
inline void PrintResult(const std::string& benchmark, const std::string& what, double value,
                        const std::string& unit, const std::string& reference_name,
                        double reference, double target) {
  detail::PrintFigure(benchmark, what, value, unit, reference_name, reference);
  if (target > 0)
    std::printf("<= %.2fx\n", target);
  else
    std::printf("-\n");
}

// A figure whose target is a bound on the value itself, not on its ratio to the reference.
inline void PrintResultAtMost(const std::string& benchmark, const std::string& what, double value,
                              const std::string& unit, const std::string& reference_name,
                              double reference, double limit) {
  detail::PrintFigure(benchmark, what, value, unit, reference_name, reference);
  std::printf("<= %.4g\n", limit);
}

}  // namespace duplora::bench
