#pragma once

namespace duplora {

// The window is laid out in twips: 15 twips make one pixel at 96 dpi. Rounds to the
// nearest pixel.
constexpr int TwipsToPixels(int twips) {
  return (twips * 2 + 15) / 30;
}

}  // namespace duplora
