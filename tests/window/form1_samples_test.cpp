// "Load Sample/Example Files", the snapshot taken at start-up, and the desktop folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "core/errors.h"
#include "core/messages.h"
#include "core/scrambler.h"
#include "support/qt/form1_harness.h"
#include "window/path_list_view.h"
#include "window/qsettings_store.h"
#include "window/samples.h"

namespace duplora {
namespace {

using testing::Form1Harness;
using testing::UiCall;

const std::string kQuestion =
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?";
const std::string kDesktop = "/home/someone/Desktop/";

// A window whose program folder holds the given sample files, started with the real
// snapshot (not the harness's counter) and a fixed desktop folder.
struct SampleWindow {
  Form1Harness h;

  explicit SampleWindow(std::initializer_list<const char*> samples) {
    for (const char* name : samples)
      h.program_folder.Write(std::string("Samples/") + name, name);
    Form1Environment env = h.Environment();
    env.take_sample_snapshot = {};
    env.desktop_folder = [] { return kDesktop; };
    h.form = std::make_unique<Form1>(env);
    h.form->Form_Load();
  }
  Form1& form() { return *h.form; }
  std::string Sample(const char* name) { return h.program_folder / "Samples/" + name; }
  void ClickLoad() { QTest::mouseClick(form().PushButton14(), Qt::LeftButton); }
};

TEST(Form1Samples, LoadingTwiceAddsEachSampleOnceAndOnlyTheDesktopAsDestination) {
  SampleWindow w({"a.txt", "b.txt"});
  w.form().ListView1()->Append("/elsewhere/mine.txt");
  w.form().ListView2()->Append("/backup/");
  w.form().ListView2()->Append("/other/");
  w.ClickLoad();
  w.ClickLoad();

  EXPECT_EQ(
      w.form().ListView1()->Items(),
      (std::vector<std::string>{"/elsewhere/mine.txt", w.Sample("a.txt"), w.Sample("b.txt")}));
  EXPECT_EQ(w.form().ListView2()->Items(), std::vector<std::string>{kDesktop});
  // The summary was rebuilt from the lists as they now stand: one pair per source.
  EXPECT_EQ(w.form().ListView3()->Count(), 3);
  EXPECT_EQ(w.form().ListView3()->Item(2),
            w.Sample("a.txt") + " will be copied to " + kDesktop + "a.txt");
  // The question each time, a plain Yes/No box with the application title; No opens nothing.
  const std::vector<std::string> questions(2, kQuestion);
  EXPECT_EQ(w.h.ui.MessageTexts(), questions);
  for (const UiCall& call : w.h.ui.CallsOf("MsgBox"))
    EXPECT_EQ(call.style, 4);
  EXPECT_TRUE(w.h.ui.CallsOf("ShellOpen").empty());
}

TEST(Form1Samples, TheSnapshotDecidesDeletedAndLaterFilesAreLeftOutSilently) {
  SampleWindow w({"a.txt", "b.txt", "c.txt"});
  std::filesystem::remove(w.Sample("b.txt"));
  w.h.program_folder.Write("Samples/later.txt", "later");
  w.ClickLoad();
  EXPECT_EQ(w.form().ListView1()->Items(),
            (std::vector<std::string>{w.Sample("a.txt"), w.Sample("c.txt")}));
  EXPECT_EQ(w.h.ui.MessageTexts(), std::vector<std::string>{kQuestion});
}

TEST(Form1Samples, YesOpensTheSampleFolder) {
  SampleWindow w({"a.txt"});
  w.h.ui.msg_answers = {MsgBoxAnswer::kYes};
  w.ClickLoad();
  const auto opens = w.h.ui.CallsOf("ShellOpen");
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].text, w.h.program_folder / "Samples/");
}

TEST(Form1Samples, WithoutSamplesTheQuestionIsAskedAndTheDesktopSetAllTheSame) {
  SampleWindow w({});
  EXPECT_EQ(w.h.settings.values["Snapshot"], "");  // tried again at the next start
  w.ClickLoad();
  EXPECT_EQ(w.form().ListView1()->Count(), 0);
  EXPECT_EQ(w.form().ListView2()->Items(), std::vector<std::string>{kDesktop});
  EXPECT_EQ(w.h.ui.MessageTexts(), std::vector<std::string>{kQuestion});
}

TEST(Form1Samples, NoDesktopFolderIsReportedAtStep112AndTheRestGoesOn) {
  SampleWindow w({"a.txt"});
  Form1Environment env = w.h.Environment();
  env.take_sample_snapshot = {};
  env.desktop_folder = []() -> std::string {
    throw AppError(ErrorNumber::kPathNotFound, Text::kNoDesktopFolder);
  };
  w.h.form = std::make_unique<Form1>(env);
  w.h.form->Form_Load();
  w.form().ListView2()->Append("/old/");
  w.ClickLoad();

  EXPECT_EQ(w.form().ListView1()->Items(), std::vector<std::string>{w.Sample("a.txt")});
  EXPECT_EQ(w.form().ListView2()->Count(), 0);
  EXPECT_EQ(w.form().ListView3()->Count(), 0);  // step 114 rebuilt an empty plan
  EXPECT_EQ(w.h.ui.MessageTexts(),
            (std::vector<std::string>{
                kQuestion,
                "The desktop folder could not be found\r\nin Tessaro2021/08/31.Form1."
                "PushButton14_Click at line 112\r\rPlease email screenshot of this "
                "message to support@duplora.example.com"}));
}

TEST(Form1Samples, StartUpTakesTheSnapshotOnlyWhileNoneIsStored) {
  SampleWindow w({"a.txt"});
  const std::string first = w.h.settings.values["Snapshot"];
  EXPECT_EQ(Main::UnscrambleText(first, Main::kSnapshotKey), w.Sample("a.txt"));
  // A second start with the snapshot stored leaves it alone, though the folder changed.
  w.h.program_folder.Write("Samples/later.txt", "later");
  w.h.settings.writes.clear();
  Form1Environment env = w.h.Environment();
  env.take_sample_snapshot = {};
  Form1 again(env);
  again.Form_Load();
  for (const auto& [key, value] : w.h.settings.writes)
    EXPECT_NE(key, "Snapshot");
  EXPECT_EQ(w.h.settings.values["Snapshot"], first);
}

TEST(Samples, TheScrambledSnapshotSurvivesTheSettingsFile) {
  // Every code from 1 to 255 must come back from the user's settings file, control
  // characters included.
  std::string plain;
  for (int code = 1; code <= 255; ++code)
    plain += static_cast<char>(code);
  const std::string scrambled = Main::ScrambleText(plain, Main::kSnapshotKey);
  {
    QSettingsStore store;
    store.Save("Snapshot", scrambled);
  }
  QSettingsStore again;
  EXPECT_EQ(again.Get("Snapshot", ""), scrambled);
}

TEST(Samples, DesktopFolderFollowsTheUsersFolders) {
  // The test main gives every test process a private HOME and XDG_CONFIG_HOME.
  const QString home = QDir::homePath();
  EXPECT_EQ(Main::GetDesktopFolder(), home.toStdString() + "/Desktop/");
  const std::string config = getenv("XDG_CONFIG_HOME");
  QDir().mkpath(QString::fromStdString(config));
  {
    FILE* f = fopen((config + "/user-dirs.dirs").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", f);
    fclose(f);
  }
  EXPECT_EQ(Main::GetDesktopFolder(), home.toStdString() + "/Schreibtisch/");
  EXPECT_EQ(Main::GetSpecialFolderPath(Main::SpecialFolder::kProfile), home.toStdString());
  EXPECT_EQ(Main::GetSpecialFolderPath(7), "");  // a number the desktop has no folder for
  std::filesystem::remove(config + "/user-dirs.dirs");
}

TEST(Samples, ListContainsTextIsExactAndCaseSensitive) {
  PathListView list;
  list.Append("/a/One.txt");
  list.Append("/a/two.txt");
  struct Row {
    const char* text;
    bool found;
  } rows[] = {{"/a/One.txt", true},
              {"/a/two.txt", true},
              {"/a/one.txt", false},
              {"/a/two.tx", false},
              {"", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Main::ListContainsText(list, row.text), row.found);
  }
}

}  // namespace
}  // namespace duplora
