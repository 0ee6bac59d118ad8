#include "window/qsettings_store.h"

#include <QSettings>

#include "window/text_codec.h"

namespace duplora {

QSettingsStore::QSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::UserScope,
                                            QString::fromLatin1(kSettingsApplication))) {}

QSettingsStore::~QSettingsStore() = default;

std::string QSettingsStore::Get(const std::string& key, const std::string& default_value) {
  const QString full = QString::fromLatin1(kSettingsSection) + QLatin1Char('/') + FromNative(key);
  const QVariant value = settings_->value(full);
  if (!value.isValid())
    return default_value;
  return ToNative(value.toString());
}

void QSettingsStore::Save(const std::string& key, const std::string& value) {
  const QString full = QString::fromLatin1(kSettingsSection) + QLatin1Char('/') + FromNative(key);
  settings_->setValue(full, FromNative(value));
  settings_->sync();
}

}  // namespace duplora
