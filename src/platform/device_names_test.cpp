/*
 * Holds windows_device_name to a table of paths, each with the DeviceName it must give. The one
 * parameterised test runs once for each row of the table, and case_name goes to gtest as the
 * generator of the instances' names. The function works on the text of the path alone, so no row
 * opens a file or a device, and the rows need no order among themselves.
 */
#include "platform/device_names.h"

#include <gtest/gtest.h>

#include "tests/labelled_case.h"

namespace platform::detail {
namespace {

using testing_support::case_name;
using testing_support::Labelled;

// The label belongs to the base, hence the inner braces that open each row; path and named follow
// in the order declared here.
struct NameCase : Labelled {
  // Turned into a string_view at the call, so it must not be null and ends at its first NUL.
  const char* path;
  DeviceName named;
};

class WindowsDeviceNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(WindowsDeviceNames, AreTakenAsWindowsTakesThem) {
  EXPECT_EQ(windows_device_name(GetParam().path), GetParam().named);
}

// bare_null needs the whole path to equal the name left after cutting: "nul" does, while "nul."
// and ".\nul" come down to the same name but differ from their paths, so they are reserved.
// "com10" leaves "10" after the port's letters, two bytes that are no superscript, and gives none.
// " aux.csv" keeps its blank, since only trailing ones are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsDeviceNames,
    ::testing::Values(NameCase{{"aux with an extension"}, "aux.csv", DeviceName::reserved},
                      NameCase{{"com1 with an extension"}, "com1.csv", DeviceName::reserved},
                      NameCase{{"upper case"}, "AUX.TXT", DeviceName::reserved},
                      NameCase{{"nul with an extension"}, "nul.csv", DeviceName::reserved},
                      NameCase{{"each of the four"}, "prn", DeviceName::reserved},
                      NameCase{{"con"}, "Con", DeviceName::reserved},
                      NameCase{{"last port"}, "LPT9.txt", DeviceName::reserved},
                      NameCase{{"superscript one"}, "com\u00B9.csv", DeviceName::reserved},
                      NameCase{{"superscript three"}, "LPT\u00B3", DeviceName::reserved},
                      NameCase{{"in a folder"}, "sub\\aux.csv", DeviceName::reserved},
                      NameCase{{"in a folder of slashes"}, "sub/com2", DeviceName::reserved},
                      NameCase{{"at a drive's path"}, "C:\\x\\Nul.txt", DeviceName::reserved},
                      NameCase{{"on a drive without folder"}, "c:aux", DeviceName::reserved},
                      NameCase{{"trailing dots"}, "aux...", DeviceName::reserved},
                      NameCase{{"trailing blanks"}, "aux  ", DeviceName::reserved},
                      NameCase{{"blanks before the extension"}, "nul .txt", DeviceName::reserved},
                      NameCase{{"with a colon"}, "com3:", DeviceName::reserved},
                      NameCase{{"two extensions"}, "con.tar.gz", DeviceName::reserved},
                      NameCase{{"the device namespace"}, "\\\\.\\COM1", DeviceName::reserved},
                      NameCase{{"bare nul"}, "NUL", DeviceName::bare_null},
                      NameCase{{"bare nul in lower case"}, "nul", DeviceName::bare_null},
                      NameCase{{"nul with a dot"}, "nul.", DeviceName::reserved},
                      NameCase{{"nul in the current folder"}, ".\\nul", DeviceName::reserved},
                      NameCase{{"port zero"}, "com0.csv", DeviceName::none},
                      NameCase{{"port ten"}, "com10", DeviceName::none},
                      NameCase{{"port without a number"}, "lpt.txt", DeviceName::none},
                      NameCase{{"superscript four"}, "com\u2074", DeviceName::none},
                      NameCase{{"longer name"}, "auxiliary.csv", DeviceName::none},
                      NameCase{{"name ending in a device's"}, "flux.csv", DeviceName::none},
                      NameCase{{"blank before the name"}, " aux.csv", DeviceName::none},
                      NameCase{{"a folder named so"}, "aux\\report.csv", DeviceName::none},
                      NameCase{
                          {"a path the system takes as it is"}, "\\\\?\\C:\\x\\nul.txt", DeviceName::none},
                      NameCase{{"the report's default"}, "res.cpp", DeviceName::none},
                      NameCase{{"empty"}, "", DeviceName::none}),
    case_name<NameCase>);

}  // namespace
}  // namespace platform::detail
