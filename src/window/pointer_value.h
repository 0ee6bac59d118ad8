#pragma once

namespace duplora {

// The window's mouse pointer values; the hourglass doubles as the busy flag.
namespace PointerValue {
inline constexpr int kDefault = 0;
inline constexpr int kArrow = 1;
inline constexpr int kHourglass = 11;
inline constexpr int kCustom = 99;
}  // namespace PointerValue

}  // namespace duplora
