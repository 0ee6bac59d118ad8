#pragma once

#include <string>

namespace duplora {

// The process-wide application title: the title of every box shown without one of its own.
const std::string& ApplicationTitle();
void SetApplicationTitleText(std::string title);

// The title made from a product name: the last word is always dropped, then words are
// dropped from the end until at most 40 characters remain. A name without a blank is
// kept whole.
std::string TitleFromProductName(const std::string& product_name);

namespace Main {
// Sets the application title from the product name (the window caption).
void SetApplicationTitle(const std::string& product_name);
}  // namespace Main

}  // namespace duplora
