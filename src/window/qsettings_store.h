#pragma once

#include <memory>
#include <string>

#include "core/settings.h"

class QSettings;

namespace duplora {

// The per-user store: QSettings under the organisation "Quillmark", group "Duplora".
// A store that cannot be read or written throws an AppError naming the settings file and
// why, so the handler that made the call reports it; the store is then opened afresh for
// the next call. The first read reports a file that cannot be read (once: later reads
// answer the defaults); every store that does not reach the file reports. A damaged file
// reads as the defaults and is written anew by the next store.
class QSettingsStore : public Settings {
 public:
  QSettingsStore();
  ~QSettingsStore() override;
  std::string Get(const std::string& key, const std::string& default_value) override;
  void Save(const std::string& key, const std::string& value) override;

 private:
  // The open settings, opened again after a failure.
  QSettings& Current();
  [[noreturn]] void Fail(const char* what, bool writing);

  std::unique_ptr<QSettings> settings_;  // none after a failure
  bool read_checked_ = false;
};

}  // namespace duplora
