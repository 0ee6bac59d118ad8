#pragma once

#include <string>

// How the text of the levels box is read as a number.
namespace duplora::Copy {

// The number at the start of a text, read as a decimal floating-point value: blanks, tabs
// and line feeds are ignored wherever they stand, an optional sign, digits with an
// optional decimal point and an optional exponent ("1e3"); reading stops at the first
// character that cannot continue the number. No number reads as 0. A value too large for
// a double reads as infinity with its sign, one too small as 0. Never fails.
double LeadingNumber(const std::string& text);

// True when the whole text, blanks and tabs around it allowed, is one number of the form
// LeadingNumber reads. The empty text and a lone sign or point are not numbers.
bool IsNumericText(const std::string& text);

}  // namespace duplora::Copy
