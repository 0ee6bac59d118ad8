/*
 * Reads an icon file as an image and makes a cursor from it.
 */
#include "window/drag_pointer.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "window/text_codec.h"

namespace duplora {

std::optional<QCursor> LoadDragPointer(const std::string& path) {
  QImageReader reader(FromNativePath(path), "ico");
  const QImage image = reader.read();
  if (image.isNull())
    return std::nullopt;
  // The hot spot is the middle, so a 32×32 icon gives (16, 16).
  return QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2);
}

}  // namespace duplora
