// Every trapped handler reports a failed step in the error box, naming its object, procedure
// and step, and goes on with its next step. The scripted Ui fails the step as it begins.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "core/error_trap.h"
#include "core/errors.h"
#include "core/messages.h"
#include "support/qt/form1_harness.h"
#include "window/form1_summary_text.h"
#include "window/handler_steps.h"
#include "window/path_list_view.h"

namespace duplora {
namespace {

using testing::Form1Harness;
using Paths = std::vector<std::string>;

// The start-up sequence with something for every step to do: a skin, the hand cursor, a
// draw that opens the home page, a snapshot to take and stored options.
void PrepareStartUp(Form1Harness& h) {
  // QFile::copy does not create the folder it copies into, so x is made first. Without these files
  // the steps that use them would have nothing to do, and their marks would stay false even with
  // no fault.
  QDir().mkpath(QString::fromStdString(h.program_folder / "x"));
  QFile::copy(QStringLiteral(DUPLORA_DATA_DIR "/x/o.cjs"),
              QString::fromStdString(h.program_folder / "x/o.cjs"));
  QFile::copy(QStringLiteral(DUPLORA_DATA_DIR "/HAND-M.CUR"),
              QString::fromStdString(h.program_folder / "HAND-M.CUR"));
  h.fraction = 0.06;  // draws seven
  // Both stored values are read back by the last two start-up steps, which StartUpMarks checks as
  // Text1 showing 3 and Check1 checked.
  h.settings.values = {{"Preserve", "3"}, {"Check1", "1"}};
}

// What each start-up step leaves behind. Finding the hand cursor shows only in its loading.
std::map<int, bool> StartUpMarks(Form1& form, const Form1Harness& h) {
  namespace step = Steps::Form_Load;
  // Each mark is read only after Load has returned. The home-page mark counts ShellOpen calls on
  // the scripted Ui, so it depends on the draw that PrepareStartUp arranges.
  return {
      {step::kApplySkin, !form.styleSheet().isEmpty()},
      {step::kTitleAndIcon, form.windowTitle() == QStringLiteral("Duplora")},
      {step::kLoadHandCursor, form.HasCustomPointer()},
      {step::kHomePageByChance, h.ui.CallsOf("ShellOpen").size() == 1},
      {step::kSampleSnapshot, h.snapshots_taken == 1},
      {step::kSourceColumn, form.ListView1()->ColumnCount() == 1},
      {step::kSourceColumnWidth, form.ListView1()->columnWidth(0) == 453},
      {step::kDestinationColumn, form.ListView2()->ColumnCount() == 1},
      {step::kDestinationColumnWidth, form.ListView2()->columnWidth(0) == 453},
      {step::kSummaryColumn, form.ListView3()->ColumnCount() == 1},
      {step::kSummaryColumnWidth, form.ListView3()->columnWidth(0) == 453},
      {step::kRestoreLevels, form.Text1()->text() == QStringLiteral("3")},
      {step::kRestoreCheck1, form.Check1()->isChecked()},
  };
}

// One table entry for each handler step that is made to fail. BoxText splits procedure at its
// first dot, into the object and the procedure the box names.
struct Row {
  std::string procedure;  // object and procedure, as the box names them
  // The step number the scripted Ui fails, taken from the Steps constants of that procedure.
  int step;
  // Runs the handler on a loaded, shown window whose files folder is given.
  std::function<void(Form1&, Form1Harness&, const std::string&)> act;
  // Checks what the handler did after the failed step.
  std::function<void(Form1&, Form1Harness&, const std::string&)> check;
};

// A real mouse click through QTest, so the button is reached through its clicked signal as a
// person's click would reach it.
void Click(QPushButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

// A summary of two sources into one folder, built without a failure before the rebuild
// under test.
void TwoSourcesPlanned(Form1& form, Form1Harness& h) {
  // std::exchange leaves step_fault empty, so the set-up rebuild runs unfailed and raises no box.
  // The fault is put back afterwards, so only the rebuild in the row's act meets it.
  const auto fault = std::exchange(h.ui.step_fault, std::nullopt);
  form.ListView1()->AppendMany({"/a/1.txt", "/a/2.txt"});
  form.ListView2()->AppendMany({"/t/"});
  form.CorrelateListviewsWrapper();
  // The third source comes after the set-up rebuild, so a rebuild that runs fully shows three
  // plans, not two.
  form.ListView1()->AppendMany({"/a/3.txt"});
  h.ui.step_fault = fault;
}

const Paths kThreePlanned = {"/a/1.txt will be copied to /t/1.txt",
                             "/a/2.txt will be copied to /t/2.txt",
                             "/a/3.txt will be copied to /t/3.txt"};
// The same three plans as one text, each followed by CR LF, the last one included.
const std::string kThreePlannedText =
    "/a/1.txt will be copied to /t/1.txt\r\n/a/2.txt will be copied to /t/2.txt\r\n"
    "/a/3.txt will be copied to /t/3.txt\r\n";

std::vector<Row> HandlerRows() {
  // Runs the rebuild with the row's fault armed, after TwoSourcesPlanned has spent its own rebuild
  // unfailed.
  const auto rebuild = [](Form1& form, Form1Harness& h, const std::string&) {
    TwoSourcesPlanned(form, h);
    form.CorrelateListviewsWrapper();
  };
  // Builds a check that compares both the summary list's entries and the summary text box.
  const auto summary_is = [](Paths items, std::string text) {
    return [items, text](Form1& form, Form1Harness&, const std::string&) {
      EXPECT_EQ(form.ListView3()->Items(), items);
      EXPECT_EQ(form.Text4()->Text(), text);
    };
  };
  // Takes a member-function pointer to the button, so PushButton11 and PushButton17 share one act.
  // The scripted input answer is what the filter is given to match.
  const auto source_filter = [](const char* answer, QPushButton* (Form1::*button)() const) {
    return [answer, button](Form1& form, Form1Harness& h, const std::string&) {
      form.ListView1()->AppendMany({"/x/keep.txt", "/x/drop.txt"});
      h.ui.input_answers = {answer};
      Click((form.*button)());
    };
  };
  return {
      {"Form1.PushButton1_Click", Steps::PushButton1_Click::kDialogRequest,
       [](Form1& form, Form1Harness& h, const std::string& files) {
         form.ListView2()->AppendMany({"/t/"});
         // A single full path as the open dialog's answer, naming a file that the files folder
         // really holds.
         h.ui.open_answers = {files + "/a.txt"};
         Click(form.PushButton1());
       },
       [](Form1& form, Form1Harness& h, const std::string& files) {
         // Failing the dialog request still shows the dialog once. The chosen file is still
         // appended and planned, which shows the handler went on with its next steps.
         EXPECT_EQ(h.ui.CallsOf("ShowOpen").size(), 1u);
         EXPECT_EQ(form.ListView1()->Items(), Paths{files + "/a.txt"});
         EXPECT_EQ(form.ListView3()->Items(), Paths{files + "/a.txt will be copied to /t/a.txt"});
       }},
      {"Form1.PushButton1_Click", Steps::PushButton1_Click::kAppendFile,
       [](Form1& form, Form1Harness& h, const std::string& files) {
         form.ListView2()->AppendMany({"/t/"});
         // A multi-file answer: the folder, then each name, split by NUL characters. The failed
         // append step is met on a.txt only, since the fault is spent then, so b.txt is still
         // appended.
         h.ui.open_answers = {files + std::string(1, '\0') + "a.txt" + std::string(1, '\0') +
                              "b.txt"};
         Click(form.PushButton1());
       },
       [](Form1& form, Form1Harness&, const std::string& files) {
         EXPECT_EQ(form.ListView1()->Items(), Paths{files + "/b.txt"});
         EXPECT_EQ(form.ListView3()->Items(), Paths{files + "/b.txt will be copied to /t/b.txt"});
       }},
      {"Form1.PushButton6_Click", Steps::PushButton6_Click::kCheckBusy,
       [](Form1& form, Form1Harness&, const std::string&) {
         form.ListView1()->AppendMany({"/x/a.txt"});
         Click(form.PushButton6());
       },
       [](Form1& form, Form1Harness&, const std::string&) {
         // The busy check failing does not stop the clear.
         EXPECT_EQ(form.ListView1()->Count(), 0);
       }},
      {"Form1.PushButton6_Click", Steps::PushButton6_Click::kClearList,
       [](Form1& form, Form1Harness&, const std::string&) {
         form.ListView1()->AppendMany({"/x/a.txt"});
         Click(form.PushButton6());
       },
       [](Form1& form, Form1Harness&, const std::string&) {
         // With the clear itself failed, the entry stays.
         EXPECT_EQ(form.ListView1()->Items(), Paths{"/x/a.txt"});
       }},
      {"Form1.PushButton6_Click", Steps::PushButton6_Click::kRebuildSummary,
       [](Form1& form, Form1Harness&, const std::string&) {
         form.ListView1()->AppendMany({"/x/a.txt"});
         Click(form.PushButton6());
       },
       [](Form1& form, Form1Harness&, const std::string&) {
         // A failed rebuild after the clear still leaves the source list empty.
         EXPECT_EQ(form.ListView1()->Count(), 0);
       }},
      {"Form1.PushButton11_Click", Steps::RunSourceFilter::kHourglass,
       source_filter("keep", &Form1::PushButton11),
       [](Form1& form, Form1Harness&, const std::string&) {
         EXPECT_EQ(form.ListView1()->Items(), Paths{"/x/keep.txt"});
         // Even with the hourglass step failed, the pointer ends as the arrow.
         EXPECT_EQ(form.MousePointer(), PointerValue::kArrow);
       }},
      {"Form1.PushButton11_Click", Steps::RunSourceFilter::kRebuildSummary,
       source_filter("keep", &Form1::PushButton11),
       [](Form1& form, Form1Harness&, const std::string&) {
         EXPECT_EQ(form.ListView1()->Items(), Paths{"/x/keep.txt"});
         EXPECT_EQ(form.MousePointer(), PointerValue::kArrow);
       }},
      {"Form1.PushButton17_Click", Steps::RunSourceFilter::kRemoveEntries,
       source_filter("drop", &Form1::PushButton17),
       [](Form1& form, Form1Harness&, const std::string&) {
         // With the removal failed, both entries stay, and the pointer is still put back to the
         // arrow.
         EXPECT_EQ(form.ListView1()->Items(), (Paths{"/x/keep.txt", "/x/drop.txt"}));
         EXPECT_EQ(form.MousePointer(), PointerValue::kArrow);
       }},
      {"Form1.PushButton15_Click", Steps::PushButton15_Click::kClearClipboard,
       [rebuild](Form1& form, Form1Harness& h, const std::string& files) {
         rebuild(form, h, files);
         // A clipboard text of its own tells whether the clear ran. With the clear failed, the put
         // still replaces it. With the put failed, the cleared, empty clipboard is left.
         h.ui.clipboard = "before";
         Click(form.PushButton15());
       },
       [](Form1&, Form1Harness& h, const std::string&) {
         EXPECT_EQ(h.ui.clipboard, kThreePlannedText);
       }},
      {"Form1.PushButton15_Click", Steps::PushButton15_Click::kPutSummaryText,
       [rebuild](Form1& form, Form1Harness& h, const std::string& files) {
         rebuild(form, h, files);
         h.ui.clipboard = "before";
         Click(form.PushButton15());
       },
       [](Form1&, Form1Harness& h, const std::string&) { EXPECT_EQ(h.ui.clipboard, ""); }},
      // A failed rebuild step leaves the summary as the later steps make it.
      {"Copy.CorrelateListviewsWrapper", Steps::CorrelateListviewsWrapper::kTakeText, rebuild,
       summary_is(kThreePlanned, kThreePlannedText)},
      {"Copy.CorrelateListviewsWrapper", Steps::CorrelateListviewsWrapper::kPlan, rebuild,
       summary_is({}, "")},
      {"Copy.CorrelateListviewsWrapper", Steps::CorrelateListviewsWrapper::kSummaryText, rebuild,
       summary_is(kThreePlanned, "")},
      {"Copy.CorrelateListviewsWrapper", Steps::CorrelateListviewsWrapper::kShowItems, rebuild,
       summary_is({}, kThreePlannedText)},
      {"Copy.CorrelateListviewsWrapper", Steps::CorrelateListviewsWrapper::kShowText, rebuild,
       summary_is(kThreePlanned, "")},
      {"Copy.CorrelateListviews", Steps::CorrelateListviews::kSummaryItems, rebuild,
       summary_is({}, "")},
  };
}

// The scripted fault reports EIO, so the description is the system text for EIO. For example,
// "Form1.Form_Load" splits into Form1 and Form_Load.
std::string BoxText(const std::string& procedure, int step) {
  const std::size_t dot = procedure.find('.');
  return ErrorTrapText(SystemErrorText(EIO), Text::kTrapPrefix, procedure.substr(0, dot),
                       procedure.substr(dot + 1), step);
}

// ASSERT stops before boxes[0] is read when no box, or more than one, was raised. An empty
// step_fault afterwards shows that the armed step was really reached and failed.
void ExpectOneBox(const Form1Harness& h, const std::string& procedure, int step) {
  const auto boxes = h.ui.CallsOf("MsgBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, BoxText(procedure, step));
  EXPECT_EQ(boxes[0].title, Text::kApplicationErrorTitle);
  EXPECT_EQ(boxes[0].style, 48);
  EXPECT_FALSE(h.ui.step_fault.has_value());
}

TEST(Form1TrappedSteps, EveryStartUpStepReportsItsFailureAndStartUpGoesOn) {
  namespace step = Steps::Form_Load;
  {
    // A run with nothing failing first proves every mark can be true, so a false mark in the loop
    // below comes from the fault alone.
    SCOPED_TRACE("nothing fails");
    Form1Harness h;
    PrepareStartUp(h);
    Form1& form = h.Load();
    EXPECT_TRUE(h.ui.CallsOf("MsgBox").empty());
    for (const auto& [number, done] : StartUpMarks(form, h))
      EXPECT_TRUE(done) << number;
  }
  // kFindHandCursor is failed too, though it has no mark of its own; it shows only through
  // kLoadHandCursor.
  for (const int failing :
       {step::kApplySkin, step::kTitleAndIcon, step::kFindHandCursor, step::kLoadHandCursor,
        step::kHomePageByChance, step::kSampleSnapshot, step::kSourceColumn,
        step::kSourceColumnWidth, step::kDestinationColumn, step::kDestinationColumnWidth,
        step::kSummaryColumn, step::kSummaryColumnWidth, step::kRestoreLevels,
        step::kRestoreCheck1}) {
    SCOPED_TRACE(failing);
    Form1Harness h;
    PrepareStartUp(h);
    // Armed before Load, so the fault is met during Form_Load.
    h.ui.step_fault = {"Form1.Form_Load", failing};
    Form1& form = h.Load();
    ExpectOneBox(h, "Form1.Form_Load", failing);
    // A failed step leaves its own mark out, and those of the steps that build on it only.
    const std::map<int, int> builds_on = {{step::kLoadHandCursor, step::kFindHandCursor},
                                          {step::kSourceColumnWidth, step::kSourceColumn},
                                          {step::kDestinationColumnWidth, step::kDestinationColumn},
                                          {step::kSummaryColumnWidth, step::kSummaryColumn}};
    for (const auto& [number, done] : StartUpMarks(form, h)) {
      const auto base = builds_on.find(number);
      // Failing kFindHandCursor, for example, leaves out only kLoadHandCursor, whose builds_on
      // entry names it.
      const bool left_out =
          number == failing || (base != builds_on.end() && base->second == failing);
      EXPECT_EQ(done, !left_out) << number;
    }
  }
}

TEST(Form1TrappedSteps, EveryHandlerReportsAFailedStepAndGoesOn) {
  for (const Row& row : HandlerRows()) {
    SCOPED_TRACE(row.procedure + " " + std::to_string(row.step));
    // A new harness and window for each row, so no fault, call or list entry carries over between
    // rows.
    Form1Harness h;
    h.settings.values = {{"Snapshot", "x"}};
    // Real files for the open-dialog rows, whose answers name a.txt and b.txt in this folder.
    testing::TempDir files;
    files.Write("a.txt", "a");
    files.Write("b.txt", "b");
    Form1& form = h.Load();
    form.show();
    // Real clicks need a window that is shown and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Drops the calls made during start-up, so ExpectOneBox and the ShowOpen count see only the
    // handler's calls.
    h.ui.calls.clear();
    // Armed only after Load, so the fault is met in the row's handler and not during start-up.
    h.ui.step_fault = {row.procedure, row.step};
    row.act(form, h, files.path());
    ExpectOneBox(h, row.procedure, row.step);
    row.check(form, h, files.path());
  }
}

}  // namespace
}  // namespace duplora
