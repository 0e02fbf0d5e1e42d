// A catalogue line as its fixed columns lay it out, for the tests of the
// units that read or make one: the name in columns 1 to 18, the kind in 19
// to 31, the address in 32 to 45, each cut or padded with blanks to its
// columns, then the rest (the price and the hours) and CR LF.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

inline std::string fixed_columns_line(std::string_view name, std::string_view kind, std::string_view address,
                                      std::string_view rest) {
  std::string text(name.substr(0, 18));
  text.resize(18, ' ');
  text += kind.substr(0, 13);
  text.resize(31, ' ');
  text += address.substr(0, 14);
  text.resize(45, ' ');
  return text + std::string(rest) + "\r\n";
}

}  // namespace testing_support
