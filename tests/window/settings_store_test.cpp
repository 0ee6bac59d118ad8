#include "window/qsettings_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QFile>
#include <QSettings>

#include "core/settings.h"

namespace duplora {
namespace {

TEST(SettingsStore, DefaultsThenStoredTextUnderQuillmarkDuplora) {
  // The test main points XDG_CONFIG_HOME at a private folder before Qt starts.
  const char* config_home = getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config_home, nullptr);
  const std::string file = std::string(config_home) + "/Quillmark.conf";
  QFile::remove(QString::fromStdString(file));
  {
    QSettingsStore store;
    EXPECT_EQ(store.Get(SettingKey::kPreserve, SettingDefault::kPreserve), "0");
    EXPECT_EQ(store.Get(SettingKey::kCheck1, SettingDefault::kCheck1), "0");
    EXPECT_EQ(store.Get(SettingKey::kExtension, SettingDefault::kExtension), "*");
    EXPECT_EQ(store.Get(SettingKey::kLastFolder, SettingDefault::kLastFolder), "");
    EXPECT_EQ(store.Get(SettingKey::kLastFolderDot, SettingDefault::kLastFolderDot), "");
    EXPECT_EQ(store.Get(SettingKey::kSnapshot, SettingDefault::kSnapshot), "");
    store.Save(SettingKey::kPreserve, "12 abc");
    store.Save(SettingKey::kLastFolder, "/data/fotos mit ü");
  }
  // A new store (a new run of the program) reads back the same texts from the user's file.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
  QSettingsStore again;
  EXPECT_EQ(again.Get(SettingKey::kPreserve, "0"), "12 abc");
  EXPECT_EQ(again.Get(SettingKey::kLastFolder, ""), "/data/fotos mit ü");
  QSettings raw(QString::fromStdString(file), QSettings::IniFormat);
  EXPECT_EQ(raw.value("Duplora/Preserve").toString(), QStringLiteral("12 abc"));
}

}  // namespace
}  // namespace duplora
