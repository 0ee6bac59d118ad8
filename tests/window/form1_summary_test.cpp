// The copy plan in the window: typing into the levels box and ticking the duplicate option
// rebuild the summary list and the summary text; the levels box complains when it loses
// the focus with a text that is no number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/app_title.h"
#include "support/qt/form1_harness.h"
#include "window/form1_summary_text.h"
#include "window/path_list_view.h"

namespace duplora {
namespace {

using testing::Form1Harness;
using Strings = std::vector<std::string>;

// A store that notes how many summary items there were when each value was stored, so a
// test sees whether the rebuild came before or after the store.
struct WatchingSettings : testing::MapSettings {
  Form1* form = nullptr;
  std::vector<std::pair<std::string, int>> summary_at_save;
  void Save(const std::string& key, const std::string& value) override {
    MapSettings::Save(key, value);
    if (form != nullptr)
      summary_at_save.emplace_back(key, form->ListView3()->Count());
  }
};

class Form1Summary : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &h.Load();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    h.ui.calls.clear();
  }

  void Lists(const Strings& sources, const Strings& destinations) {
    form->ListView1()->AppendMany(sources);
    form->ListView2()->AppendMany(destinations);
  }

  Form1Harness h;
  Form1* form = nullptr;
};

TEST_F(Form1Summary, TypingRebuildsTheSummaryListAndText) {
  Lists({"/test/text/testing/1.txt", "/a/b/"}, {"/temp", "/d/"});
  form->Text1()->selectAll();
  QTest::keyClicks(form->Text1(), "1");

  EXPECT_EQ(form->ListView3()->Items(),
            (Strings{
                "/test/text/testing/1.txt will be copied to /temp/testing/1.txt",
                "/test/text/testing/1.txt will be copied to /d/testing/1.txt",
                "/a/b/ will be copied to /temp/b/",
                "/a/b/ will be copied to /d/b/",
            }));
  EXPECT_EQ(form->Text4()->Text(),
            "/test/text/testing/1.txt will be copied to /temp/testing/1.txt\r\n"
            "/test/text/testing/1.txt will be copied to /d/testing/1.txt\r\n"
            "/a/b/ will be copied to /temp/b/\r\n"
            "/a/b/ will be copied to /d/b/\r\n");
  EXPECT_EQ(form->Text4()->LineCount(), 4);
  EXPECT_EQ(form->Text4()->LineText(2), QStringLiteral("/a/b/ will be copied to /temp/b/"));
  EXPECT_EQ(h.settings.values["Preserve"], "1");

  // Every keystroke rebuilds: "12abc" reads as 12, which keeps every folder name.
  QTest::keyClicks(form->Text1(), "2abc");
  EXPECT_EQ(form->ListView3()->Item(1),
            "/test/text/testing/1.txt will be copied to /temp/test/text/testing/1.txt");
  EXPECT_EQ(h.settings.values["Preserve"], "12abc");
  EXPECT_TRUE(h.ui.calls.empty());
}

TEST_F(Form1Summary, EitherListEmptyGivesAnEmptySummary) {
  Lists({"/a/1.txt"}, {"/t"});
  form->Text1()->setText("3");
  ASSERT_EQ(form->ListView3()->Count(), 1);
  form->ListView2()->Clear();
  form->CorrelateListviewsWrapper();
  EXPECT_EQ(form->ListView3()->Count(), 0);
  EXPECT_EQ(form->Text4()->Text(), "");
  EXPECT_EQ(form->Text4()->LineCount(), 0);
}

TEST(Form1SummaryOrder, TheLevelsBoxRebuildsThenStoresAndTheOptionStoresThenRebuilds) {
  Form1Harness h;
  WatchingSettings settings;
  Form1Environment env = h.Environment();
  env.settings = &settings;
  Form1 form(env);
  form.Form_Load();
  settings.form = &form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.ListView1()->AppendMany({"/a/1.txt", "/b/1.txt"});
  form.ListView2()->AppendMany({"/t"});

  // The summary list is empty before: "Preserve" is stored after the rebuild.
  form.Text1()->setText("");
  QTest::mouseClick(form.Check1(), Qt::LeftButton);
  EXPECT_TRUE(form.Check1()->isChecked());
  EXPECT_EQ(settings.values["Check1"], "1");
  EXPECT_EQ(form.ListView3()->Items(), (Strings{"/a/1.txt will be copied to /t/1.txt",
                                                "/b/1.txt will be copied to /t/12.txt"}));
  // "Check1" is stored before its rebuild: it sees the summary as it was.
  EXPECT_EQ(settings.summary_at_save,
            (std::vector<std::pair<std::string, int>>{{"Preserve", 2}, {"Check1", 2}}));

  form.ListView3()->Clear();
  QTest::mouseClick(form.Check1(), Qt::LeftButton);
  EXPECT_EQ(settings.values["Check1"], "0");
  EXPECT_EQ(settings.summary_at_save.back(), (std::pair<std::string, int>{"Check1", 0}));
  EXPECT_EQ(form.ListView3()->Item(2), "/b/1.txt will be copied to /t/1.txt");
}

TEST_F(Form1Summary, LosingTheFocusWithNoNumberComplainsAndTakesItBack) {
  struct Row {
    const char* text;
    bool complains;
  } rows[] = {{"abc", true},  {"", true},    {"2abc", true}, {" 2 ", false},
              {"1.5", false}, {"-1", false}, {"\t3", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    h.ui.calls.clear();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->Text1()->setFocus(Qt::MouseFocusReason);
    form->Text1()->setText(QString::fromUtf8(row.text));
    // The focus moves on to a button, as a click or the Tab key would move it.
    form->PushButton15()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (row.complains) {
      ASSERT_EQ(h.ui.calls.size(), 1u);
      EXPECT_EQ(h.ui.calls[0].kind, "MsgBox");
      EXPECT_EQ(h.ui.calls[0].text, "Must be numeric entry.");
      EXPECT_EQ(h.ui.calls[0].style, 48);
      EXPECT_EQ(h.ui.calls[0].title, ApplicationTitle());
      EXPECT_TRUE(form->Text1()->hasFocus());
    } else {
      EXPECT_TRUE(h.ui.calls.empty());
      EXPECT_TRUE(form->PushButton15()->hasFocus());
    }
    EXPECT_EQ(form->Text1()->text(), QString::fromUtf8(row.text));  // nothing else changes
  }
}

TEST(SummaryTextBox, KeepsItsTextExactAndBreaksLinesAtCrLfOnly) {
  SummaryTextBox box;
  box.SetText("one\r\ntwo\nstill two\rand\r\n\r\nlast");
  EXPECT_EQ(box.Text(), "one\r\ntwo\nstill two\rand\r\n\r\nlast");
  ASSERT_EQ(box.LineCount(), 4);
  EXPECT_EQ(box.LineText(0), QStringLiteral("one"));
  EXPECT_EQ(box.LineText(1), QStringLiteral("two\nstill two\rand"));
  EXPECT_EQ(box.LineText(2), QString());
  EXPECT_EQ(box.LineText(3), QStringLiteral("last"));
  box.SetText("a\r\n");
  EXPECT_EQ(box.LineCount(), 1);
  EXPECT_EQ(box.LineText(0), QStringLiteral("a"));
  box.SetText("");
  EXPECT_EQ(box.LineCount(), 0);
}

}  // namespace
}  // namespace duplora
