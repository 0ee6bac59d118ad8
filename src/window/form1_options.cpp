// The two options of the copy plan: the levels to preserve (Text1) and the duplicate
// renaming (Check1). Each change is stored at once and the plan is rebuilt.
#include <QCheckBox>
#include <QLineEdit>

#include "window/form1.h"
#include "window/text_codec.h"

namespace duplora {

void Form1::Text1_Change() {
  CorrelateListviewsWrapper();
  settings().Save(SettingKey::kPreserve, ToNative(text1_->text()));
}

void Form1::Check1_Click() {
  settings().Save(SettingKey::kCheck1, check1_->isChecked() ? "1" : "0");
  CorrelateListviewsWrapper();
}

}  // namespace duplora
