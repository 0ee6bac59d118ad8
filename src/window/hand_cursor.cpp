#include "window/hand_cursor.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "core/errors.h"
#include "core/messages.h"
#include "window/text_codec.h"

namespace duplora {

namespace {

// The resource type in the directory header.
constexpr int kIconType = 1;
constexpr int kCursorType = 2;

int ReadLe16(const QByteArray& bytes, int at) {
  return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace

QCursor LoadCursorFile(const std::string& path) {
  QFile file(FromNativePath(path));
  if (!file.open(QIODevice::ReadOnly)) {
    throw AppError(ErrorNumber::kPathFileAccess, ToNative(file.errorString()));
  }
  // The directory header (6 bytes) and the first entry (16 bytes): the entry of a cursor
  // keeps its hot spot where an icon keeps planes and bit count. An icon made into the
  // pointer points with its centre.
  const QByteArray header = file.peek(22);
  const bool whole = header.size() == 22 && ReadLe16(header, 0) == 0 && ReadLe16(header, 4) >= 1;
  const int type = whole ? ReadLe16(header, 2) : 0;
  if (type != kIconType && type != kCursorType)
    throw AppError(ErrorNumber::kInvalidPicture, Text::kInvalidPicture);
  QImageReader reader(&file, type == kCursorType ? "cur" : "ico");
  const QImage image = reader.read();
  if (image.isNull())
    throw AppError(ErrorNumber::kInvalidPicture, Text::kInvalidPicture);
  if (type == kIconType)
    return QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2);
  return QCursor(QPixmap::fromImage(image), ReadLe16(header, 10), ReadLe16(header, 12));
}

}  // namespace duplora
