#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "fs/settings.h"
#include "fs/ui.h"

namespace duplora {

// What Form1 is given from outside, so that tests can supply their own.
struct Form1Environment {
  Ui* ui = nullptr;
  Settings* settings = nullptr;
  std::string program_folder;           // the folder that holds the program file
  std::function<double()> random_fraction;  // a number in [0, 1); empty means a seeded generator
};

// The main window: owns the lists, the options, the summary and the busy state.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(Form1Environment env, QWidget* parent = nullptr);
  ~Form1() override;

  // The start-up sequence; runs once before the window is first shown.
  void Form_Load();

  Ui& ui() { return *env_.ui; }
  Settings& settings() { return *env_.settings; }
  const std::string& program_folder() const { return env_.program_folder; }

 private:
  Form1Environment env_;
};

}  // namespace duplora
