#pragma once

#include <exception>
#include <string>
#include <utility>

#include "core/ui.h"

namespace duplora {

// The text of the "Application Error" box: description, where it happened and the step.
std::string ErrorTrapText(const std::string& description, const std::string& prefix,
                          const std::string& object, const std::string& procedure, int step);

// A handler runs its numbered steps through one trap. A step that fails is reported in a
// box (style 48) naming the object, procedure and step number, and the handler goes on
// with its next step.
class ErrorTrap {
 public:
  ErrorTrap(Ui& ui, std::string object, std::string procedure)
      : ui_(ui), object_(std::move(object)), procedure_(std::move(procedure)) {}

  // Runs one step. Answers true when it completed, false when it failed and was reported.
  template <class F>
  bool Step(int number, F&& step) {
    try {
      ui_.StepBegins(object_, procedure_, number);
      std::forward<F>(step)();
      return true;
    } catch (const std::exception& e) {
      Report(e.what(), number);
    } catch (...) {
      Report("Unknown error", number);
    }
    return false;
  }

  void Report(const std::string& description, int step);

 private:
  Ui& ui_;
  std::string object_;
  std::string procedure_;
};

}  // namespace duplora
