/*
 * Shows the format text itself as the caption, with no placeholders replaced.
 */
#include "window/caption_bar.h"

namespace duplora {

QString CaptionBar::text() const {
  return format();
}

}  // namespace duplora
