#pragma once

#include <cstdint>
#include <string>

namespace duplora {

// Converts a stored text to a 16-bit integer the way the program's settings are read:
// blanks around the number are allowed, a sign, a fraction and an exponent too; the value
// is rounded half to even. Throws AppError "Type mismatch" (13) for a text that is not a
// number and "Overflow" (6) for a value outside -32768..32767.
std::int16_t TextToInteger16(const std::string& text);

}  // namespace duplora
