// The report's frame as the tests expect it, in UTF-8: the heading lines
// before the first row, and the bottom border with the empty lines before
// the price summary.
#pragma once

#include <string>

namespace testing_support {

inline const std::string kReportHead = R"(                      Музеи                        
╒══════════╤═══════════╤═══════╤══════╤═══════════╕
│ Название │ Экспозиция│ Адрес │ Цена │Время      │
╞══════════╪═══════════╪═══════╪══════╪═══════════╡
)";
inline const std::string kReportBottom = "╘══════════╧═══════════╧═══════╧══════╧═══════════╛\n\n\n\n";

}  // namespace testing_support
