/*
 * Holds the designed place of every window control in twips and looks one up by name.
 * ControlPlaces hands out the whole table, and ControlPlaceOf scans it entry by entry, aborting on
 * an unknown name, so every name passed in must match a table entry exactly. Text1, PushButton12,
 * Check1, Text4 and PushButton15 are placed inside their frames, so their numbers are offsets from
 * the frame and not from the window.
 */
#include "window/form1_geometry.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace duplora {

namespace {

// ListView3's top of 8685 lies below the 6810-twip client height, so it is never on the visible
// part of the fixed-size window.
constexpr std::array<ControlPlace, 26> kPlaces = {{
    {"PushButton13", 120, 120, 7800, 405},   {"ListView1", 120, 630, 7800, 1455},
    {"PushButton1", 120, 2170, 3840, 405},   {"PushButton4", 4080, 2170, 3840, 405},
    {"PushButton9", 120, 2680, 3840, 405},   {"PushButton14", 4080, 2680, 3840, 405},
    {"PushButton8", 120, 3190, 3840, 405},   {"PushButton6", 4080, 3190, 3840, 405},
    {"PushButton17", 120, 3700, 3840, 405},  {"PushButton11", 4080, 3700, 3840, 405},
    {"ListView2", 120, 4220, 7800, 1455},    {"PushButton3", 120, 5770, 3840, 405},
    {"PushButton5", 4080, 5770, 3840, 405},  {"PushButton10", 120, 6290, 3840, 405},
    {"PushButton7", 4080, 6290, 3840, 405},  {"Frame1", 8040, 60, 7800, 820},
    {"Text1", 240, 300, 5775, 345},          {"PushButton12", 6120, 300, 1455, 345},
    {"Frame2", 8040, 945, 7800, 735},        {"Check1", 240, 300, 4215, 255},
    {"Frame4", 8040, 1755, 7800, 3915},      {"Text4", 240, 315, 7300, 2910},
    {"PushButton15", 240, 3330, 7320, 405},  {"PushButton2", 8040, 5770, 7800, 405},
    {"ProgressBar1", 8040, 6290, 7800, 405}, {"ListView3", 8040, 8685, 7800, 4695},
}};

}  // namespace

std::span<const ControlPlace> ControlPlaces() {
  return kPlaces;
}

const ControlPlace& ControlPlaceOf(const char* name) {
  for (const ControlPlace& place : kPlaces) {
    if (std::strcmp(place.name, name) == 0)
      return place;
  }
  std::abort();
}

}  // namespace duplora
