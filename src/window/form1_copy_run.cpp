// "Start Copying": works through the summary items in order, one at a time, keeping the
// window live, and ends with a box that says what could not be copied.
#include <QElapsedTimer>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "copy/copy_item.h"
#include "copy/run_context.h"
#include "core/messages.h"
#include "window/form1.h"
#include "window/handler_steps.h"
#include "window/path_list_view.h"
#include "window/summary_plan.h"
#include "window/text_codec.h"

namespace duplora {

namespace {

int StepOf(Copy::ItemStage stage) {
  namespace step = Steps::PushButton2_Click;
  switch (stage) {
    case Copy::ItemStage::kCreateFolderPath:
      return step::kCreateFolderPath;
    case Copy::ItemStage::kCreateFolder:
      return step::kCreateFolder;
    case Copy::ItemStage::kCopyFolder:
      return step::kCopyFolder;
  }
  return step::kCopy;
}

// The bar and its caption are painted at most about ten times a second: painting them
// for every one of thousands of small files would cost more than the copies.
constexpr qint64 kPaintIntervalMs = 100;

}  // namespace

void Form1::PushButton2_Click() {
  if (run_busy_)
    return;
  run_busy_ = true;
  namespace step = Steps::PushButton2_Click;
  ErrorTrap trap = Trap("PushButton2_Click");
  trap.Step(step::kYield, [&] { ui().DoEvents(); });
  if (list_view3_->Count() == 0) {
    trap.Step(step::kEmpty, [&] { ui().MsgBox(Text::kNoFilesAdded, MsgBoxStyle::kOkOnly); });
    run_busy_ = false;
    return;
  }

  const int total = list_view3_->Count();
  std::vector<Copy::ItemOutcome> not_copied;
  // The bar names one item: the one it was last painted for, at most once a throttle
  // interval, at an item's start or between the chunks of a large file.
  int shown = 0;
  std::string shown_text;
  QElapsedTimer since_paint;
  const auto paint_due = [&] {
    return !since_paint.isValid() || since_paint.elapsed() >= kPaintIntervalMs;
  };
  const auto paint_value = [&](int k) {
    trap.Step(step::kProgress, [&] {
      const int now = std::max(list_view3_->Count(), k);
      progress_bar1_->setValue(static_cast<int>(std::nearbyint(100.0 * k / now)));
    });
  };
  const auto paint_caption = [&](int k, const std::string& item_text) {
    trap.Step(step::kCaption,
              [&] { progress_bar1_->setFormat(FromNative(Copy::ProgressCaption(item_text))); });
    since_paint.start();
    shown = k;
    shown_text = item_text;
  };
  int copying = 0;
  std::string copying_text;
  Copy::RunContext run;
  Copy::ItemHooks hooks;
  hooks.run = &run;
  hooks.yield = [&] {
    // A large file that started soon after another item (or whose item a rebuild replaced
    // during its event pass) is named once the throttle allows, so the bar never names
    // another item for a whole long copy.
    if ((shown != copying || shown_text != copying_text) && paint_due()) {
      paint_value(copying);
      paint_caption(copying, copying_text);
    }
    ui().DoEvents();
  };
  hooks.report = [&](Copy::ItemStage stage, const std::string& description) {
    trap.Report(description, StepOf(stage));
  };
  hooks.folder_missing = [&](const std::string& folder) {
    trap.Step(step::kFolderMissing, [&] {
      ui().MsgBox(std::string(Text::kDestinationFolderMissing) + "\r\n" + folder,
                  MsgBoxStyle::kOkOnly);
    });
  };

  for (int k = 1; k <= total; ++k) {
    trap.Step(step::kHourglass, [&] { SetMousePointer(PointerValue::kHourglass); });
    // Later items are read from the summary as it stands now; an item that a rebuild
    // took away meanwhile is not there to copy.
    const int now = list_view3_->Count();
    if (k > now)
      continue;
    const bool paint = k == 1 || k == total || paint_due();
    if (paint)
      paint_value(k);
    std::string item_text;
    trap.Step(step::kReadItem, [&] { item_text = list_view3_->Item(k); });
    if (paint)
      paint_caption(k, item_text);
    trap.Step(step::kItemYield, [&] { ui().DoEvents(); });
    trap.Step(step::kCopy, [&] {
      // The item is read again after the event pass, its text together with where its
      // source ends: a rebuild meanwhile replaced both, and one summary's text taken apart
      // by another's record names a destination that no plan holds. An item whose names
      // hold the joining text is taken apart where the plan put it.
      if (k > list_view3_->Count())
        return;
      copying = k;
      copying_text = list_view3_->Item(k);
      const Copy::PlannedCopy planned =
          summary_plan_->Planned(static_cast<std::size_t>(k - 1), copying_text);
      Copy::ItemOutcome outcome = Copy::CopyPlannedItem(planned, hooks);
      if (!outcome.copied)
        not_copied.push_back(std::move(outcome));
    });
  }

  trap.Step(step::kPointerBack, [&] { SetMousePointer(PointerValue::kDefault); });
  trap.Step(step::kProgressBack, [&] {
    progress_bar1_->setValue(0);
    progress_bar1_->setFormat(QString::fromUtf8(Text::kProgressBar));
  });
  trap.Step(step::kDone,
            [&] { ui().MsgBox(Copy::RunClosingText(not_copied, total), MsgBoxStyle::kOkOnly); });
  run_busy_ = false;
}

}  // namespace duplora
