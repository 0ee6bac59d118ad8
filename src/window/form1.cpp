#include "window/form1.h"

#include <QCloseEvent>

#include "copy/in_flight_temporary.h"
#include "window/source_list_drag.h"
#include "window/summary_plan.h"

namespace duplora {

Form1::Form1(Form1Environment env, QWidget* parent)
    : QWidget(parent),
      env_(std::move(env)),
      source_drag_(std::make_unique<SourceListDrag>()),
      summary_plan_(std::make_unique<SummaryPlan>()) {
  setObjectName(QStringLiteral("Form1"));
  // Lets a style sheet paint the window's own background.
  setAttribute(Qt::WA_StyledBackground);
  CreateControls();
  SetUpKeyboard();
  WireHandlers();
  InstallPointerRules();
  // After the pointer rules, so that the source list sees its mouse moves first.
  WireListHandlers();
  CenterOnScreen();
}

Form1::~Form1() = default;

void Form1::closeEvent(QCloseEvent* event) {
  // Closing ends the program: no prompt, and nothing to save, because every setting is
  // stored when it changes. A copy under way loses its temporary file first, which would
  // otherwise stay beside its destination if the program ends at once.
  event->accept();
  Copy::RemoveInFlightTemporaries();
  if (env_.end_program)
    env_.end_program();
}

}  // namespace duplora
