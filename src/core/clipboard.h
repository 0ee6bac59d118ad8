#pragma once

#include <string>

#include "core/ui.h"

// The clipboard, with another try whenever it is busy.
namespace duplora::Main {

// A clipboard call is made again until it succeeds, 1000 attempts in all, with no pause.
inline constexpr int kClipboardAttempts = 1000;

// Empties the clipboard. Failures are swallowed.
void ClipboardClear(Ui& ui);

// Puts the text on the clipboard as text (the one clipboard format used, which is also
// what format 0 means). Answers false when every attempt failed.
bool ClipboardSetText(Ui& ui, const std::string& text, int format = 0);

}  // namespace duplora::Main
