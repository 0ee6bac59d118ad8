// The real window on the real settings store when the user's settings file is damaged:
// garbage, or a levels text of ten thousand characters. The window starts, plans and keeps
// working, and what it stores afterwards reads back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <random>
#include <string>

#include "copy/copy_plan.h"
#include "support/qt/form1_harness.h"
#include "window/path_list_view.h"
#include "window/qsettings_store.h"

namespace duplora {
namespace {

std::string SettingsFile() {
  const char* config_home = getenv("XDG_CONFIG_HOME");
  EXPECT_NE(config_home, nullptr);
  return std::string(config_home == nullptr ? "/nonexistent" : config_home) + "/Quillmark.conf";
}

void WriteSettingsFile(const std::string& bytes) {
  QDir().mkpath(QString::fromStdString(SettingsFile()).section('/', 0, -2));
  QFile file(QString::fromStdString(SettingsFile()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string Junk(std::size_t size) {
  std::mt19937 random(1234);
  std::string bytes(size, '\0');
  for (auto& b : bytes)
    b = static_cast<char>(random());
  return bytes;
}

// Starts the window on the real store, plans one source into one folder and answers the
// planned destination.
std::string StartAndPlan(testing::Form1Harness& h, QSettingsStore& store) {
  Form1Environment env = h.Environment();
  env.settings = &store;
  h.form = std::make_unique<Form1>(env);
  h.form->Form_Load();
  h.form->ListView1()->AppendMany({"/c/test/text/testing/1.txt"});
  h.form->ListView2()->AppendMany({"/d/temp"});
  h.form->CorrelateListviewsWrapper();
  if (h.form->ListView3()->Count() != 1)
    return "no plan";
  return h.form->ListView3()->Item(1).substr(26 + std::string(Copy::kWillBeCopiedTo).size());
}

TEST(Form1BadSettings, AGarbageFileGivesTheDefaults) {
  const std::string nul("\0", 1);
  for (const std::string& garbage :
       {Junk(64 * 1024), "[Duplora]\nPreserve=\"unclosed\n\\\\\\" + nul + "=\n[[[\n",
        "[Duplora]\r\nCheck1=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x10)\r\nPreserve=@ByteArray(" + nul +
            ")\r\n"}) {
    SCOPED_TRACE(garbage.substr(0, 20));
    WriteSettingsFile(garbage);
    testing::Form1Harness h;
    QSettingsStore store;

    const std::string planned = StartAndPlan(h, store);

    EXPECT_NE(planned, "no plan");
    EXPECT_TRUE(h.ui.calls.empty());  // no error box at start-up
    // Typing into the levels box plans again and stores the text, which reads back.
    h.form->Text1()->setText("2");
    EXPECT_EQ(h.form->ListView3()->Item(1),
              "/c/test/text/testing/1.txt will be copied to /d/temp/text/testing/1.txt");
    EXPECT_EQ(QSettingsStore().Get("Preserve", "0"), "2");
  }
}

TEST(Form1BadSettings, ALevelsTextOfTenThousandCharacters) {
  const std::string digits(10000, '7');
  WriteSettingsFile("[Duplora]\nPreserve=" + digits + "\nCheck1=1\n");
  testing::Form1Harness h;
  QSettingsStore store;

  const std::string planned = StartAndPlan(h, store);

  EXPECT_EQ(h.form->Text1()->text().size(), 10000);
  EXPECT_EQ(h.form->Check1()->checkState(), Qt::Checked);
  // A number past every double keeps every folder level.
  EXPECT_EQ(planned, "/d/temp/c/test/text/testing/1.txt");
  EXPECT_TRUE(h.ui.calls.empty());
  h.form->Text1()->end(false);
  QTest::keyClick(h.form->Text1(), Qt::Key_Backspace);
  EXPECT_TRUE(QSettingsStore().Get("Preserve", "0") == std::string(9999, '7'));
}

}  // namespace
}  // namespace duplora
