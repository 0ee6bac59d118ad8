/*
 * Retries each clipboard call back to back until it succeeds or kClipboardAttempts tries are
 * spent; the format argument is ignored.
 */
#include "core/clipboard.h"

namespace duplora::Main {

void ClipboardClear(Ui& ui) {
  for (int attempt = 0; attempt < kClipboardAttempts; ++attempt) {
    if (ui.ClipboardClear())
      return;
  }
}

bool ClipboardSetText(Ui& ui, const std::string& text, int /*format*/) {
  for (int attempt = 0; attempt < kClipboardAttempts; ++attempt) {
    if (ui.ClipboardSetText(text))
      return true;
  }
  return false;
}

}  // namespace duplora::Main
