// Connects the controls' events to the window's handlers.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "window/form1.h"

namespace duplora {

void Form1::WireHandlers() {
  using Handler = void (Form1::*)();
  const std::array<std::pair<int, Handler>, 16> clicks = {{
      {1, &Form1::PushButton1_Click},
      {2, &Form1::PushButton2_Click},
      {3, &Form1::PushButton3_Click},
      {4, &Form1::PushButton4_Click},
      {5, &Form1::PushButton5_Click},
      {6, &Form1::PushButton6_Click},
      {7, &Form1::PushButton7_Click},
      {8, &Form1::PushButton8_Click},
      {9, &Form1::PushButton9_Click},
      {10, &Form1::PushButton10_Click},
      {11, &Form1::PushButton11_Click},
      {12, &Form1::PushButton12_Click},
      {13, &Form1::PushButton13_Click},
      {14, &Form1::PushButton14_Click},
      {15, &Form1::PushButton15_Click},
      {17, &Form1::PushButton17_Click},
  }};
  for (const auto& [number, handler] : clicks) {
    connect(PushButton(number), &QPushButton::clicked, this, handler);
  }
  // Both fire for a change made by the program as well as by the user, and only when the
  // value really changes.
  connect(text1_, &QLineEdit::textChanged, this, &Form1::Text1_Change);
  connect(check1_, &QCheckBox::stateChanged, this, &Form1::Check1_Click);
  WireSummaryHandlers();
}

}  // namespace duplora
