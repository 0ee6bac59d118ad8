#include "window/dropped_paths.h"

#include <QByteArray>
#include <QMimeData>
#include <QUrl>

namespace duplora {

std::vector<std::string> DroppedLocalPaths(const QMimeData& data) {
  std::vector<std::string> paths;
  if (!data.hasUrls())
    return paths;
  for (const QUrl& url : data.urls()) {
    if (!url.isLocalFile())
      continue;
    // The percent-encoded path carries the name's bytes exactly, also where they are not
    // UTF-8; toLocalFile() would replace such bytes.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty())
      continue;
    paths.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  return paths;
}

}  // namespace duplora
