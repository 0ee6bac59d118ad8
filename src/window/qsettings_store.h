#pragma once

#include <memory>

#include "core/settings.h"

class QSettings;

namespace duplora {

// The per-user store: QSettings under the organisation "Quillmark", group "Duplora".
class QSettingsStore : public Settings {
 public:
  QSettingsStore();
  ~QSettingsStore() override;
  std::string Get(const std::string& key, const std::string& default_value) override;
  void Save(const std::string& key, const std::string& value) override;

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace duplora
