// What a terminal shows after a program's bytes: the rows of its screen,
// for a program that draws with cursor moves and erasures, as wine's
// console does on a Unix terminal, rather than writing its text in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

/// The rows in UTF-8, trailing blanks and blank rows at the end dropped;
/// before is what the screen showed first, from its top row.
std::vector<std::string> screen_of(std::string_view bytes, const std::vector<std::string>& before = {});

}  // namespace testing_support
