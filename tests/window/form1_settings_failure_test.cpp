// The real settings store when it cannot be reached: every failure is reported by the
// handler that made the call, and the window goes on.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/messages.h"
#include "support/fault_tools.h"
#include "support/qt/form1_harness.h"
#include "window/path_list_view.h"
#include "window/qsettings_store.h"

namespace duplora {
namespace {

std::string ConfigHome() {
  const char* config_home = getenv("XDG_CONFIG_HOME");
  EXPECT_NE(config_home, nullptr);
  return config_home == nullptr ? "/nonexistent" : config_home;
}

std::string SettingsFile() {
  return ConfigHome() + "/Quillmark.conf";
}

std::string TrapText(const std::string& description, const std::string& procedure, int step) {
  return description + "\r\nin Tessaro2021/08/31.Form1." + procedure + " at line " +
         std::to_string(step) + "\r\rPlease email screenshot of this message to " +
         Text::kSupportEmail;
}

// The settings file is a folder: nothing can be read from it or stored in it.
class Form1SettingsFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(QString::fromStdString(SettingsFile()));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(SettingsFile())));
  }
  void TearDown() override { QDir(QString::fromStdString(SettingsFile())).removeRecursively(); }
};

TEST_F(Form1SettingsFailure, EveryFailureIsReportedWhereItHappenedAndTheWindowGoesOn) {
  const std::string not_read =
      Text::kSettingsNotRead + SettingsFile() + ": " + SystemErrorText(EISDIR);
  const std::string not_stored =
      Text::kSettingsNotStored + SettingsFile() + ": " + SystemErrorText(EISDIR);
  testing::Form1Harness h;
  QSettingsStore store;
  Form1Environment env = h.Environment();
  env.settings = &store;
  h.form = std::make_unique<Form1>(env);
  Form1& form = *h.form;
  form.Form_Load();
  // Start-up: the snapshot step cannot read; putting the default levels into Text1 cannot
  // store them; the check box keeps its state, so nothing is stored for it.
  EXPECT_EQ(h.ui.MessageTexts(),
            (std::vector<std::string>{TrapText(not_read, "Form_Load", 110),
                                      TrapText(not_stored, "Form_Load", 144)}));
  EXPECT_EQ(form.Text1()->text(), QStringLiteral("0"));
  EXPECT_FALSE(form.Check1()->isChecked());

  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.ListView1()->AppendMany({"/a/x/1.txt", "/b/x/1.txt"});
  form.ListView2()->AppendMany({"/t"});
  form.CorrelateListviewsWrapper();
  h.ui.calls.clear();
  form.Text1()->setText(QStringLiteral("1"));
  QTest::mouseClick(form.Check1(), Qt::LeftButton, {}, QPoint(8, form.Check1()->height() / 2));
  EXPECT_EQ(h.ui.MessageTexts(),
            (std::vector<std::string>{TrapText(not_stored, "Text1_Change", 100),
                                      TrapText(not_stored, "Check1_Click", 100)}));
  for (const auto& call : h.ui.calls) {
    EXPECT_EQ(call.title, "Application Error");
    EXPECT_EQ(call.style, 48);
  }
  // Both changes were planned all the same.
  EXPECT_TRUE(form.Check1()->isChecked());
  EXPECT_EQ(form.ListView3()->Items(),
            (std::vector<std::string>{"/a/x/1.txt will be copied to /t/x/1.txt",
                                      "/b/x/1.txt will be copied to /t/x/12.txt"}));

  // Once the folder is gone, the next change is stored without a word.
  QDir(QString::fromStdString(SettingsFile())).removeRecursively();
  h.ui.calls.clear();
  form.Text1()->setText(QStringLiteral("2"));
  EXPECT_TRUE(h.ui.calls.empty());
  EXPECT_EQ(QSettingsStore().Get(SettingKey::kPreserve, "0"), "2");
}

// A file that reads but cannot be written: reading says nothing, each store says why,
// whether the file was sound or damaged (whose read leaves its own status standing).
TEST(SettingsStoreFailure, AStoreThatCannotBeWrittenIsReported) {
  struct Row {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"sound", "[Duplora]\nPreserve=3\n"},
      {"damaged", "[Duplora]\nPreserve=\"unclosed\n[[[\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QDir().mkpath(QString::fromStdString(ConfigHome()));
    {
      QFile file(QString::fromStdString(SettingsFile()));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(row.bytes.data(), static_cast<qint64>(row.bytes.size()));
    }
    const auto child = testing::RunInChild([&]() -> std::string {
      std::string refused = testing::PrivateMounts();
      if (refused.empty())
        refused = testing::MountReadOnly(ConfigHome());
      if (!refused.empty())
        return "refused: " + refused;
      QSettingsStore store;
      store.Get(SettingKey::kPreserve, "0");
      std::string answer;
      for (int attempt = 0; attempt < 2; ++attempt) {
        try {
          store.Save(SettingKey::kPreserve, "7");
          answer += "stored|";
        } catch (const AppError& e) {
          answer += std::string(e.what()) + "|";
        }
      }
      return answer;
    });
    ASSERT_TRUE(child.exited);
    if (child.output.rfind("refused: ", 0) == 0)
      GTEST_SKIP() << child.output;
    const std::string reason =
        Text::kSettingsNotStored + SettingsFile() + ": " + SystemErrorText(EROFS);
    EXPECT_EQ(child.output, reason + "|" + reason + "|");
    QFile::remove(QString::fromStdString(SettingsFile()));
  }
}

}  // namespace
}  // namespace duplora
