/*
 * Converts between std::string and QString in both directions. The plain pair treats text as
 * UTF-8, while the path pair goes through QFile's file-name encoding.
 */
#include "window/text_codec.h"

#include <QByteArray>
#include <QFile>

namespace duplora {

QString FromNative(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToNative(const QString& text) {
  // toStdString produces UTF-8, so this is the inverse of FromNative.
  return text.toStdString();
}

QString FromNativePath(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string ToNativePath(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace duplora
