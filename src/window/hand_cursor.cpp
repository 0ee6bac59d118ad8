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
  // keeps its hot spot where an icon keeps planes and bit count.
  const QByteArray header = file.peek(22);
  const bool is_cursor = header.size() == 22 && ReadLe16(header, 0) == 0 &&
                         ReadLe16(header, 2) == 2 && ReadLe16(header, 4) >= 1;
  QImageReader reader(&file, "cur");
  const QImage image = is_cursor ? reader.read() : QImage();
  if (image.isNull())
    throw AppError(ErrorNumber::kInvalidPicture, Text::kInvalidPicture);
  const int hot_x = ReadLe16(header, 10);
  const int hot_y = ReadLe16(header, 12);
  return QCursor(QPixmap::fromImage(image), hot_x, hot_y);
}

}  // namespace duplora
