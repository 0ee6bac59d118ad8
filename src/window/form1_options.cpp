// The two options of the copy plan: the levels to preserve (Text1) and the duplicate
// renaming (Check1). Each change is stored at once and the plan is rebuilt.
#include <QCheckBox>
#include <QLineEdit>

#include "window/form1.h"
#include "window/handler_steps.h"
#include "window/text_codec.h"

namespace duplora {

void Form1::Text1_Change() {
  CorrelateListviewsWrapper();
  StoreOption(SettingKey::kPreserve, ToNative(text1_->text()), "Text1_Change",
              Steps::Text1_Change::kStoreLevels);
}

void Form1::Check1_Click() {
  // Grayed (2) comes only from a stored value; a click leaves it for good, so later clicks
  // tick and clear.
  const Qt::CheckState state = check1_->checkState();
  if (state != Qt::PartiallyChecked)
    check1_->setTristate(false);
  const char* value = state == Qt::Checked ? "1" : state == Qt::PartiallyChecked ? "2" : "0";
  StoreOption(SettingKey::kCheck1, value, "Check1_Click", Steps::Check1_Click::kStoreCheck1);
  CorrelateListviewsWrapper();
}

// These handlers run inside the control's own signal, which a failure must not unwind: a
// store failure goes to the start-up step that set the control, else to a box of their
// own, and the handler goes on.
void Form1::StoreOption(const char* key, const std::string& value, const char* procedure,
                        int step) {
  if (option_caller_ != nullptr) {
    option_caller_->Step(option_caller_step_, [&] { settings().Save(key, value); });
    return;
  }
  Trap(procedure).Step(step, [&] { settings().Save(key, value); });
}

}  // namespace duplora
