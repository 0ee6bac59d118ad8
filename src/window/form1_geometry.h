#pragma once

#include <span>

namespace duplora {

// The main window as designed, in twips (15 per pixel). Places are relative to the
// control's container: the window, or the frame that holds the control.
inline constexpr int kClientWidthTwips = 15960;
inline constexpr int kClientHeightTwips = 6810;
inline constexpr double kWindowFontPoints = 9.0;
inline constexpr double kButtonFontPoints = 11.25;

struct ControlPlace {
  const char* name;
  int left;
  int top;
  int width;
  int height;
};

// Every control with a place on the window.
std::span<const ControlPlace> ControlPlaces();
// The place of one control by name; a name not in the table is a programming error.
const ControlPlace& ControlPlaceOf(const char* name);

}  // namespace duplora
