// The start-up sequence: runs once before the window is first shown. Each numbered step
// that fails is reported by the trap and the sequence goes on with the next one.
#include <QCheckBox>
#include <QLineEdit>

#include "core/app_title.h"
#include "core/errors.h"
#include "core/integer_text.h"
#include "core/messages.h"
#include "fs/path_helpers.h"
#include "window/form1.h"
#include "window/hand_cursor.h"
#include "window/handler_steps.h"
#include "window/home_page.h"
#include "window/path_list_view.h"
#include "window/program_icon.h"
#include "window/samples.h"
#include "window/skin.h"
#include "window/text_codec.h"

namespace duplora {

namespace {

constexpr int kColumnWidthTwips = 6800;

// The check box takes 0 (clear), 1 (ticked) and 2 (grayed); anything else is refused.
void SetCheckBoxValue(QCheckBox& box, int value) {
  if (value < 0 || value > 2) {
    throw AppError(ErrorNumber::kInvalidPropertyValue, Text::kInvalidPropertyValue);
  }
  box.setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

}  // namespace

void Form1::Form_Load() {
  namespace step = Steps::Form_Load;
  ErrorTrap trap = Trap("Form_Load");

  trap.Step(step::kApplySkin, [&] { Main::ApplySkin(*this, program_folder()); });
  trap.Step(step::kTitleAndIcon, [&] {
    setWindowTitle(QString::fromUtf8(Text::kCaption));
    setWindowIcon(ProgramIcon());
    Main::SetApplicationTitle(ToNative(windowTitle()));
  });

  const std::string hand_cursor = program_folder() + "/" + Text::kHandCursorFile;
  bool has_hand_cursor = false;
  trap.Step(step::kFindHandCursor, [&] { has_hand_cursor = Main::FileExists(hand_cursor); });
  if (has_hand_cursor) {
    trap.Step(step::kLoadHandCursor, [&] { SetCustomPointer(LoadCursorFile(hand_cursor)); });
  }

  trap.Step(step::kHomePageByChance,
            [&] { Main::OpenHomePageByChance(ui(), env_.random_fraction); });
  trap.Step(step::kSampleSnapshot, [&] {
    if (!settings().Get(SettingKey::kSnapshot, SettingDefault::kSnapshot).empty())
      return;
    if (env_.take_sample_snapshot) {
      env_.take_sample_snapshot();
    } else {
      Main::TakeSampleSnapshot(settings(), ui(), program_folder());
    }
  });

  trap.Step(step::kSourceColumn,
            [&] { list_view1_->AddColumn(QString::fromUtf8(Text::kSourceHeader)); });
  trap.Step(step::kSourceColumnWidth, [&] { list_view1_->SetColumnWidthTwips(kColumnWidthTwips); });
  trap.Step(step::kDestinationColumn,
            [&] { list_view2_->AddColumn(QString::fromUtf8(Text::kDestinationHeader)); });
  trap.Step(step::kDestinationColumnWidth,
            [&] { list_view2_->SetColumnWidthTwips(kColumnWidthTwips); });
  trap.Step(step::kSummaryColumn,
            [&] { list_view3_->AddColumn(QString::fromUtf8(Text::kSummaryHeader)); });
  trap.Step(step::kSummaryColumnWidth,
            [&] { list_view3_->SetColumnWidthTwips(kColumnWidthTwips); });

  // Setting Text1 and Check1 runs their handlers, which store the value back: a failed
  // store is reported at the step that set the control.
  option_caller_ = &trap;
  option_caller_step_ = step::kRestoreLevels;
  trap.Step(step::kRestoreLevels, [&] {
    text1_->setText(FromNative(settings().Get(SettingKey::kPreserve, SettingDefault::kPreserve)));
  });
  option_caller_step_ = step::kRestoreCheck1;
  trap.Step(step::kRestoreCheck1, [&] {
    SetCheckBoxValue(*check1_,
                     TextToInteger16(settings().Get(SettingKey::kCheck1, SettingDefault::kCheck1)));
  });
  option_caller_ = nullptr;
}

}  // namespace duplora
