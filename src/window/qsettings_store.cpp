#include "window/qsettings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QSettings>
#include <cerrno>

#include "core/errors.h"
#include "core/messages.h"
#include "fs/file_descriptor.h"
#include "window/text_codec.h"

namespace duplora {

namespace {

std::unique_ptr<QSettings> OpenSettings() {
  return std::make_unique<QSettings>(QSettings::UserScope,
                                     QString::fromLatin1(kSettingsApplication));
}

QString FullKey(const std::string& key) {
  return QString::fromLatin1(kSettingsSection) + QLatin1Char('/') + FromNative(key);
}

bool Failed(const QSettings& settings) {
  return settings.status() == QSettings::AccessError;
}

// QSettings says only that the file could not be accessed; the system says why when it
// is asked the same way.
std::string WhyNotReached(const std::string& file, bool writing) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) {
    if (errno != ENOENT)
      return SystemErrorText(errno);
    const std::string folder = ToNative(QFileInfo(FromNative(file)).absolutePath());
    if (writing && ::access(folder.c_str(), W_OK) != 0 && errno != ENOENT)
      return SystemErrorText(errno);
    return Text::kSettingsUnreachable;
  }
  if (S_ISDIR(st.st_mode))
    return SystemErrorText(EISDIR);
  const FileDescriptor fd(::open(file.c_str(), (writing ? O_WRONLY : O_RDONLY) | O_CLOEXEC));
  if (!fd)
    return SystemErrorText(errno);
  return Text::kSettingsUnreachable;
}

}  // namespace

QSettingsStore::QSettingsStore() : settings_(OpenSettings()) {}

QSettingsStore::~QSettingsStore() = default;

QSettings& QSettingsStore::Current() {
  if (!settings_)
    settings_ = OpenSettings();
  return *settings_;
}

void QSettingsStore::Fail(const char* what, bool writing) {
  const std::string file = ToNative(Current().fileName());
  const std::string reason = WhyNotReached(file, writing);
  // The next call starts from the file as it is then, not from this failure.
  settings_.reset();
  throw AppError(ErrorNumber::kPathFileAccess, what + file + ": " + reason);
}

std::string QSettingsStore::Get(const std::string& key, const std::string& default_value) {
  const QVariant value = Current().value(FullKey(key));
  if (!read_checked_) {
    read_checked_ = true;
    if (Failed(Current()))
      Fail(Text::kSettingsNotRead, false);
  }
  if (!value.isValid())
    return default_value;
  return ToNative(value.toString());
}

void QSettingsStore::Save(const std::string& key, const std::string& value) {
  const QString full = FullKey(key);
  const QString text = FromNative(value);
  Current().setValue(full, text);
  Current().sync();
  if (Failed(Current()))
    Fail(Text::kSettingsNotStored, true);
  if (Current().status() == QSettings::FormatError) {
    // A status that a damaged file left stands for good and hides the write's own: the
    // file as it now reads says whether the store reached it.
    settings_ = OpenSettings();
    if (Current().status() != QSettings::NoError || Current().value(full) != QVariant(text))
      Fail(Text::kSettingsNotStored, true);
  }
}

}  // namespace duplora
