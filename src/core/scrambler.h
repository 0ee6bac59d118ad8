#pragma once

#include <functional>
#include <string>
#include <string_view>

// The scrambler that keeps the sample snapshot unreadable at a glance in the settings store.
// It works on 8-bit codes: the bytes of the UTF-8 text going in, and scrambled codes 1 to 255
// coming out, each stored as the character with that code point (U+0001 to U+00FF), so the
// stored text is itself valid UTF-8.
namespace duplora::Main {

// The key of the sample snapshot, and of nothing else.
inline constexpr std::string_view kSnapshotKey = "marigold";

// Adds the key's codes in turn to the codes of the text, wrapping by 255 (not 256). Calls
// yield once per byte of the text before handling it, so a window stays live.
std::string ScrambleText(std::string_view text, std::string_view key,
                         const std::function<void()>& yield = {});

// The inverse: subtracts the key's codes in turn, adding 255 below 1. A character that is
// not a code from 1 to 255, and a byte that does not decode, is read as "?". Calls yield once
// per character. For every text of bytes 1 to 255, UnscrambleText(ScrambleText(t)) == t.
std::string UnscrambleText(std::string_view text, std::string_view key,
                           const std::function<void()>& yield = {});

}  // namespace duplora::Main
