#pragma once

#include <string>

namespace duplora {

// The per-user settings store. Every value lives under the application "Quillmark" and
// the section "Duplora"; only the key varies. Values are text; a missing key reads as
// the default given.
class Settings {
 public:
  virtual ~Settings() = default;
  virtual std::string Get(const std::string& key, const std::string& default_value) = 0;
  virtual void Save(const std::string& key, const std::string& value) = 0;
};

namespace SettingKey {
inline constexpr const char* kPreserve = "Preserve";
inline constexpr const char* kCheck1 = "Check1";
inline constexpr const char* kExtension = "Extension";
inline constexpr const char* kLastFolder = "LastFolder";
inline constexpr const char* kLastFolderDot = "LastFolderDot";
inline constexpr const char* kSnapshot = "Snapshot";
}  // namespace SettingKey

namespace SettingDefault {
inline constexpr const char* kPreserve = "0";
inline constexpr const char* kCheck1 = "0";
inline constexpr const char* kExtension = "*";
inline constexpr const char* kLastFolder = "";
inline constexpr const char* kLastFolderDot = "";
inline constexpr const char* kSnapshot = "";
}  // namespace SettingDefault

inline constexpr const char* kSettingsApplication = "Quillmark";
inline constexpr const char* kSettingsSection = "Duplora";

}  // namespace duplora
