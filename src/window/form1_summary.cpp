// The copy plan in the window: the summary list (ListView3) and the summary text (Text4)
// rebuilt from the two lists and the two options, and the check of the levels box when it
// loses the focus.
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>

#include "copy/copy_plan.h"
#include "copy/preserve_count.h"
#include "core/clipboard.h"
#include "core/error_trap.h"
#include "core/messages.h"
#include "window/form1.h"
#include "window/form1_summary_text.h"
#include "window/handler_steps.h"
#include "window/path_list_view.h"
#include "window/summary_plan.h"
#include "window/text_codec.h"

namespace duplora {

namespace {

// Hands Text1's loss of the focus to the window once the focus has moved on. Losing it to
// another program or to a pop-up is not a loss the window speaks of.
class LostFocusWatcher : public QObject {
 public:
  LostFocusWatcher(Form1* form, void (Form1::*handler)())
      : QObject(form), form_(form), handler_(handler) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        QMetaObject::invokeMethod(form_, handler_, Qt::QueuedConnection);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  Form1* form_;
  void (Form1::*handler_)();
};

}  // namespace

void Form1::WireSummaryHandlers() {
  text1_->installEventFilter(new LostFocusWatcher(this, &Form1::Text1_LostFocus));
  // Ctrl+C in the summary text puts the selection where "Copy Summary To Clipboard" puts
  // the whole text.
  text4_->SetCopyHandler([this](const std::string& selected) {
    Main::ClipboardClear(ui());
    Main::ClipboardSetText(ui(), selected, 0);
  });
}

void Form1::CorrelateListviewsWrapper() {
  namespace step = Steps::CorrelateListviewsWrapper;
  ErrorTrap trap(ui(), "Copy", "CorrelateListviewsWrapper");
  // The list and the text box show one summary text. The old summary is taken out rather
  // than freed: the new one is written into its memory when nothing shows it any more.
  std::shared_ptr<Copy::Summary> summary;
  trap.Step(step::kTakeItems, [&] {
    list_view3_->Model().ShowSummary(nullptr);
    summary = summary_plan_->Take();
  });
  trap.Step(step::kTakeText, [&] { text4_->Release(); });
  if (list_view1_->Count() == 0 || list_view2_->Count() == 0)
    return;
  if (!summary || summary.use_count() > 1)
    summary = std::make_shared<Copy::Summary>();

  bool planned = false;
  trap.Step(step::kPlan, [&] {
    ErrorTrap plan_trap(ui(), "Copy", "CorrelateListviews");
    planned = plan_trap.Step(Steps::CorrelateListviews::kSummaryItems, [&] {
      const Copy::PlanInputs inputs{list_view1_->Items(), list_view2_->Items(),
                                    ToNative(text1_->text()), check1_->checkState() == Qt::Checked,
                                    kNativePathStyle};
      Copy::BuildSummary(inputs, *summary);
    });
  });
  // Without a new plan the old one, taken for its memory, is not shown again.
  if (!planned)
    *summary = {};
  SummaryTextBox::LineIndex lines;
  const bool indexed =
      trap.Step(step::kSummaryText, [&] { lines = SummaryTextBox::IndexLines(*summary); });
  trap.Step(step::kShowItems, [&] { list_view3_->Model().ShowSummary(summary); });
  trap.Step(step::kShowText, [&] {
    if (indexed)
      text4_->ShowSummary(summary, std::move(lines));
  });
  summary_plan_->Keep(std::move(summary));
}

void Form1::Text1_LostFocus() {
  if (Copy::IsNumericText(ToNative(text1_->text())))
    return;
  ui().MsgBox(Text::kMustBeNumeric, MsgBoxStyle::kExclamation);
  text1_->setFocus(Qt::OtherFocusReason);
}

}  // namespace duplora
