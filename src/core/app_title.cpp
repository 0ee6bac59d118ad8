/*
 * Keeps the process-wide title in a function-local static that starts as the program's name, and
 * derives replacement titles from a product name.
 */
#include "core/app_title.h"

namespace duplora {

namespace {
std::string& TitleStore() {
  static std::string title = "Duplora";
  return title;
}
}  // namespace

const std::string& ApplicationTitle() {
  return TitleStore();
}

void SetApplicationTitleText(std::string title) {
  TitleStore() = std::move(title);
}

std::string TitleFromProductName(const std::string& product_name) {
  std::string title = product_name;
  // The do-while always cuts once when there is a blank, so "Alpha Beta" becomes "Alpha". An empty
  // name stays empty.
  do {
    const auto blank = title.rfind(' ');
    if (blank == std::string::npos)
      break;  // nothing left to cut at: keep what there is
    title.erase(blank);
  } while (title.size() > 40);
  return title;
}

void Main::SetApplicationTitle(const std::string& product_name) {
  SetApplicationTitleText(TitleFromProductName(product_name));
}

}  // namespace duplora
