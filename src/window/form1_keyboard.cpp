// Keyboard use of the window: the Tab order, which controls take the focus, and what
// Enter presses.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "window/form1.h"
#include "window/form1_summary_text.h"
#include "window/path_list_view.h"

namespace duplora {

void Form1::SetUpKeyboard() {
  // The summary list lies outside the window: a Tab stop there would seem to lose the focus.
  list_view3_->setFocusPolicy(Qt::NoFocus);

  // Reading order: the left column top to bottom, then the right one.
  const std::vector<QWidget*> order = {
      buttons_[13], list_view1_,  buttons_[1],  buttons_[4],  buttons_[9],  buttons_[14],
      buttons_[8],  buttons_[6],  buttons_[17], buttons_[11], list_view2_,  buttons_[3],
      buttons_[5],  buttons_[10], buttons_[7],  text1_,       buttons_[12], check1_,
      text4_,       buttons_[15], buttons_[2],
  };
  for (std::size_t i = 1; i < order.size(); ++i)
    setTabOrder(order[i - 1], order[i]);

  // Enter presses the button that has the focus, as Space does. No button is pressed by
  // Enter from elsewhere: Enter in the levels box must not start a copy.
  for (QPushButton* button : buttons_) {
    if (button != nullptr)
      button->setAutoDefault(true);
  }

  // The work starts with adding files; the window opens with that button in focus.
  buttons_[1]->setFocus(Qt::OtherFocusReason);
}

}  // namespace duplora
