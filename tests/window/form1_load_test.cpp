// The start-up sequence: what the window shows and stores after Form_Load.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "core/app_title.h"
#include "core/messages.h"
#include "support/qt/form1_harness.h"
#include "window/home_page.h"
#include "window/path_list_view.h"

namespace duplora {
namespace {

using testing::Form1Harness;

std::string Form_LoadErrorText(const std::string& description, int step) {
  return description + "\r\nin Tessaro2021/08/31.Form1.Form_Load at line " + std::to_string(step) +
         "\r\rPlease email screenshot of this message to " + Text::kSupportEmail;
}

TEST(Form1Load, FirstStartWithAnEmptyStore) {
  Form1Harness h;
  // The title is set to something else first, so the checks below show that Load sets it itself.
  SetApplicationTitleText("something else");
  Form1& form = h.Load();

  // The streamed text runs only when the expectation fails, so front() is never reached on an
  // empty list.
  EXPECT_TRUE(h.ui.calls.empty()) << h.ui.calls.front().text;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Duplora"));
  EXPECT_FALSE(form.windowIcon().isNull());
  EXPECT_EQ(ApplicationTitle(), "Duplora");  // a name without a blank is kept whole
  // An empty store gives a preserve level of "0" and an unticked box.
  EXPECT_EQ(form.Text1()->text(), QStringLiteral("0"));
  EXPECT_FALSE(form.Check1()->isChecked());
  // With no stored snapshot, start-up takes exactly one. The next test shows that a stored one
  // prevents it.
  EXPECT_EQ(h.snapshots_taken, 1);
  struct Row {
    PathListView* list;
    const char* header;
  } rows[] = {{form.ListView1(), " Source File(s)"},
              {form.ListView2(), " Destination Folder(s):"},
              {form.ListView3(), " Summary:"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.header);
    EXPECT_EQ(row.list->ColumnCount(), 1);
    EXPECT_EQ(row.list->ColumnHeader(), QString::fromUtf8(row.header));
    // 6800 / 15 is 453.33, which rounds to 453.
    EXPECT_EQ(row.list->columnWidth(0), 453);  // 6800 twips
    EXPECT_EQ(row.list->Count(), 0);
  }
  // Putting "0" into the empty box is a change, and a change is stored; the check box
  // did not change, so nothing is written for it.
  EXPECT_EQ(h.settings.writes,
            (std::vector<std::pair<std::string, std::string>>{{"Preserve", "0"}}));
  EXPECT_EQ(form.MousePointer(), PointerValue::kDefault);
  EXPECT_FALSE(form.HasCustomPointer());  // the program folder holds no hand cursor
}

// The window is built directly without Form_Load, which shows that the single column of each list
// is added by start-up, not by construction.
TEST(Form1Load, ListsHaveNoColumnBeforeStartUp) {
  Form1Harness h;
  Form1 form(h.Environment());
  EXPECT_EQ(form.ListView1()->ColumnCount(), 0);
  EXPECT_EQ(form.ListView2()->ColumnCount(), 0);
  EXPECT_EQ(form.ListView3()->ColumnCount(), 0);
}

TEST(Form1Load, StoredOptionsComeBack) {
  struct Row {
    const char* preserve;
    const char* check1;
    bool checked;
  } rows[] = {
      {"3", "0", false},
      {"12 abc", "1", true},  // the levels text is put back unconverted
      {"", " 1 ", true},
      {"-1", "0.6", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.preserve) + " / " + row.check1);
    Form1Harness h;
    // A stored "Snapshot" key is present in every row, so no new snapshot is taken.
    h.settings.values = {{"Preserve", row.preserve}, {"Check1", row.check1}, {"Snapshot", "x"}};
    Form1& form = h.Load();
    EXPECT_TRUE(h.ui.calls.empty());
    EXPECT_EQ(form.Text1()->text(), QString::fromUtf8(row.preserve));
    EXPECT_EQ(form.Check1()->isChecked(), row.checked);
    EXPECT_EQ(h.snapshots_taken, 0);  // a stored snapshot is not taken again
  }
}

// A stored check value that cannot be applied produces exactly one error box for step 146. The box
// stays off, Text1 still gets its stored "3", and the stored value is not rewritten. Letters and
// an empty value give "Type mismatch", 40000 gives "Overflow", and 3 or -1 give "Invalid property
// value".
TEST(Form1Load, AStoredCheck1ThatIsNoValidValueFailsStep146AndStartUpGoesOn) {
  struct Row {
    const char* check1;
    const char* description;
  } rows[] = {
      {"x", "Type mismatch"},
      {"", "Type mismatch"},
      {"40000", "Overflow"},
      {"3", "Invalid property value"},
      {"-1", "Invalid property value"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.check1);
    Form1Harness h;
    h.settings.values = {{"Preserve", "3"}, {"Check1", row.check1}};
    Form1& form = h.Load();
    ASSERT_EQ(h.ui.calls.size(), 1u);
    EXPECT_EQ(h.ui.calls[0].kind, "MsgBox");
    EXPECT_EQ(h.ui.calls[0].title, "Application Error");
    EXPECT_EQ(h.ui.calls[0].style, 48);
    EXPECT_EQ(h.ui.calls[0].text, Form_LoadErrorText(row.description, 146));
    EXPECT_FALSE(form.Check1()->isChecked());
    EXPECT_EQ(form.Text1()->text(), QStringLiteral("3"));
    EXPECT_EQ(h.settings.values["Check1"], row.check1);  // left as it was
  }
}

// 2 is the grayed state, which the box takes and the plan reads as off; a click leaves it
// for the two states a click knows.
TEST(Form1Load, AStoredCheck1OfTwoIsGrayed) {
  Form1Harness h;
  h.settings.values = {{"Check1", "2"}, {"Snapshot", "x"}};
  Form1& form = h.Load();
  EXPECT_TRUE(h.ui.calls.empty());
  EXPECT_EQ(form.Check1()->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(h.settings.values["Check1"], "2");
  // Both sources are named 1.txt and go to /t. With the grayed box read as off, neither is
  // renamed, so both lines name /t/1.txt.
  form.ListView1()->AppendMany({"/a/1.txt", "/b/1.txt"});
  form.ListView2()->AppendMany({"/t"});
  form.CorrelateListviewsWrapper();
  EXPECT_EQ(form.ListView3()->Items(),
            (std::vector<std::string>{"/a/1.txt will be copied to /t/1.txt",
                                      "/b/1.txt will be copied to /t/1.txt"}));

  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Earlier writes are dropped, so only the writes caused by the clicks are compared.
  h.settings.writes.clear();
  std::vector<Qt::CheckState> states;
  for (int click = 0; click < 3; ++click) {
    // The click lands 8 pixels in, at half height, which is on the box indicator. Each click
    // stores the new state at once.
    QTest::mouseClick(form.Check1(), Qt::LeftButton, {}, QPoint(8, form.Check1()->height() / 2));
    states.push_back(form.Check1()->checkState());
  }
  EXPECT_EQ(states, (std::vector<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked}));
  EXPECT_EQ(h.settings.writes, (std::vector<std::pair<std::string, std::string>>{
                                   {"Check1", "1"}, {"Check1", "0"}, {"Check1", "1"}}));
  EXPECT_TRUE(h.ui.calls.empty());
}

// The full literal pins down the separators and the step number that the helper above assembles.
TEST(Form1Load, TheExactBoxForCheck1OfX) {
  Form1Harness h;
  h.settings.values = {{"Check1", "x"}};
  h.Load();
  ASSERT_EQ(h.ui.MessageTexts().size(), 1u);
  EXPECT_EQ(h.ui.MessageTexts()[0],
            "Type mismatch\r\nin Tessaro2021/08/31.Form1.Form_Load at line 146\r\r"
            "Please email screenshot of this message to support@duplora.example.com");
}

TEST(Form1Load, HomePageOpensOnADrawOfSeven) {
  struct Row {
    double fraction;
    int draw;
    bool opens;
  } rows[] = {
      {0.0, 1, false},   {0.05, 6, false}, {0.06, 7, true},
      {0.0699, 7, true}, {0.07, 8, false}, {0.999999, 100, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fraction);
    EXPECT_EQ(Main::HomePageDraw(row.fraction), row.draw);
    Form1Harness h;
    // The harness hands this fraction to start-up, so each row's draw decides whether a ShellOpen
    // call is recorded.
    h.fraction = row.fraction;
    h.Load();
    const auto opened = h.ui.CallsOf("ShellOpen");
    if (row.opens) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0].text, Text::kHomePage);
    } else {
      EXPECT_TRUE(opened.empty());
    }
    // Opening the page or not never raises a message box.
    EXPECT_TRUE(h.ui.CallsOf("MsgBox").empty());
  }
}

TEST(Form1Load, HandCursorFromTheProgramFolder) {
  const struct {
    const char* what;
    const char* file;  // in the data folder, put in place as HAND-M.CUR
    QPoint hot_spot;
  } found[] = {
      {"the shipped cursor", "HAND-M.CUR", {5, 0}},
      {"an icon file: the pointer points with its centre", "drag.ico", {16, 16}},
  };
  for (const auto& c : found) {
    SCOPED_TRACE(c.what);
    Form1Harness h;
    QFile::copy(QStringLiteral(DUPLORA_DATA_DIR "/") + QString::fromLatin1(c.file),
                QString::fromStdString(h.program_folder / "HAND-M.CUR"));
    Form1& form = h.Load();
    EXPECT_TRUE(h.ui.calls.empty());
    ASSERT_TRUE(form.HasCustomPointer());
    // The custom value shows the loaded hand as a bitmap cursor.
    form.SetMousePointer(PointerValue::kCustom);
    const QCursor hand = form.cursor();
    EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
    EXPECT_EQ(hand.hotSpot(), c.hot_spot);
    EXPECT_EQ(hand.pixmap().size(), QSize(32, 32));
  }
  {
    SCOPED_TRACE("missing: the custom pointer shows the arrow");
    Form1Harness h;
    Form1& form = h.Load();
    form.SetMousePointer(PointerValue::kCustom);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
  }
  {
    // A file that is not a picture fails step 106 with "Invalid picture". No custom pointer is
    // kept, and the later steps still run, so Text1 still gets "0".
    SCOPED_TRACE("not a cursor: step 106 fails and start-up goes on");
    Form1Harness h;
    h.program_folder.Write("HAND-M.CUR", "not a cursor");
    Form1& form = h.Load();
    ASSERT_EQ(h.ui.MessageTexts().size(), 1u);
    EXPECT_EQ(h.ui.MessageTexts()[0], Form_LoadErrorText("Invalid picture", 106));
    EXPECT_FALSE(form.HasCustomPointer());
    EXPECT_EQ(form.Text1()->text(), QStringLiteral("0"));
  }
}

TEST(Form1Options, EveryChangeIsStoredAsItHappens) {
  Form1Harness h;
  Form1& form = h.Load();
  // Clearing may itself store a change, so the write log is emptied afterwards to count only the
  // typed keys.
  form.Text1()->clear();
  h.settings.writes.clear();
  // Each keystroke is its own change, so typing "12" stores "1" and then "12".
  QTest::keyClicks(form.Text1(), QStringLiteral("12"));
  EXPECT_EQ(h.settings.writes, (std::vector<std::pair<std::string, std::string>>{
                                   {"Preserve", "1"}, {"Preserve", "12"}}));

  h.settings.writes.clear();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Two clicks from off store "1" and then "0", one write per click.
  QTest::mouseClick(form.Check1(), Qt::LeftButton, {}, QPoint(8, form.Check1()->height() / 2));
  QTest::mouseClick(form.Check1(), Qt::LeftButton, {}, QPoint(8, form.Check1()->height() / 2));
  EXPECT_EQ(h.settings.writes,
            (std::vector<std::pair<std::string, std::string>>{{"Check1", "1"}, {"Check1", "0"}}));
}

TEST(Form1Close, ClosingTheWindowEndsTheProgramWithoutAQuestion) {
  Form1Harness h;
  int ended = 0;
  Form1Environment env = h.Environment();
  // The end hook is replaced with a counter. The window is built from this environment and loaded
  // by hand, because the harness's Load would use its own.
  env.end_program = [&] { ++ended; };
  Form1 form(env);
  form.Form_Load();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  h.settings.writes.clear();
  EXPECT_TRUE(form.close());
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(h.ui.calls.empty());
  // Closing stores nothing, so options persist only through the writes made as they change.
  EXPECT_TRUE(h.settings.writes.empty());  // nothing is saved at exit
}

}  // namespace
}  // namespace duplora
