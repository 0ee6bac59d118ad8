/*
 * Applies the optional skin. The palette is recoloured before the style sheet file is opened. As a
 * result, a file that exists but cannot be opened leaves the new colours in place and throws.
 */
#include "window/skin.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "core/errors.h"
#include "core/messages.h"
#include "window/text_codec.h"

namespace duplora::Main {

namespace {

void PaintButtonFace(QWidget& widget, const QColor& face) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, face);
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

}  // namespace

bool ApplySkin(QWidget& window, const std::string& program_folder) {
  const QString path = FromNativePath(program_folder + "/" + Text::kSkinFile);
  if (!QFileInfo(path).isFile())
    return false;

  // The colour comes from the application-wide palette, not the window's own, so an earlier skin
  // does not feed into the next one.
  const QColor face = QApplication::palette().color(QPalette::Button);
  PaintButtonFace(window, face);
  // findChildren searches recursively, so labels and boxes nested inside frames are repainted too.
  for (QWidget* child : window.findChildren<QWidget*>()) {
    if (qobject_cast<QGroupBox*>(child) || qobject_cast<QCheckBox*>(child) ||
        qobject_cast<QRadioButton*>(child) || qobject_cast<QLabel*>(child)) {
      PaintButtonFace(*child, face);
    }
  }

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw AppError(ErrorNumber::kPathFileAccess, ToNative(file.errorString()));
  }
  window.setStyleSheet(QString::fromUtf8(file.readAll()));
  return true;
}

}  // namespace duplora::Main
