#pragma once

#include <string>
#include <string_view>

namespace duplora {

// File-name wildcards as the folder listing understands them: "*" any run, "?" one
// character or, facing a dot or the end of the name, none ("*.do?" matches "a.do"), letters
// of every script compared without regard to case ("*.É" matches "y.é"; a byte
// that is not UTF-8 matches only itself). A pattern ending in ".*" also matches
// the name without that extension, so "*.*" matches every name, one without a dot too; a
// pattern ending in "." matches only where its stars cover no dot ("*." is every name
// without a dot).
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// The order folder listings are given in: letters without regard to case first, then bytes,
// so that a listing reads the same on every file system.
bool ListingOrderLess(const std::string& a, const std::string& b);

}  // namespace duplora
