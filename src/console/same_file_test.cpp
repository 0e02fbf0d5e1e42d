/*
 * Checks one_file against a table of identity pairs, each tried in both orders. The cases run from
 * complete identities through those with a file number alone to those with nothing known, and pair
 * the incomplete ones with devices and absent files too, where the answer must stay false.
 */
#include "console/same_file.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/labelled_case.h"

namespace console {
namespace {

using platform::FileIdentity;
using Known = FileIdentity::Known;

// The volume comes first, then the file number; the next two constants each differ from this one
// in a single number.
const FileIdentity kFile{7, 40, false};
const FileIdentity kOtherFile{7, 41, false};
const FileIdentity kOnOtherVolume{8, 40, false};
const FileIdentity kDevice{0, 0, true};
// Its volume, 0, equals neither 7 nor 8, so a match with those files shows that the volume was
// left out of the comparison.
const FileIdentity kNumberOnly{0, 40, false, Known::file_only};
const FileIdentity kOtherNumberOnly{0, 41, false, Known::file_only};
const FileIdentity kUnknown{0, 0, false, Known::nothing};

struct IdentityCase : testing_support::Labelled {
  std::optional<FileIdentity> a;
  std::optional<FileIdentity> b;
  bool one;
};

class OneFile : public ::testing::TestWithParam<IdentityCase> {};

// Either way round, the same answer.
TEST_P(OneFile, IsWhatTheGuardsTakeForOneFile) {
  const IdentityCase& c = GetParam();
  EXPECT_EQ(one_file(c.a, c.b), c.one);
  EXPECT_EQ(one_file(c.b, c.a), c.one);
}

// The unknown identity matches itself but not a device, which holds only while one_file tests for
// devices before it looks at what is known.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneFile,
    ::testing::Values(IdentityCase{{"the same file"}, kFile, kFile, true},
                      IdentityCase{{"another file"}, kFile, kOtherFile, false},
                      IdentityCase{{"the same number on another volume"}, kFile, kOnOtherVolume, false},
                      IdentityCase{{"a device, even itself"}, kDevice, kDevice, false},
                      IdentityCase{{"no such file"}, kFile, std::nullopt, false},
                      IdentityCase{{"the number alone, the same"}, kNumberOnly, kFile, true},
                      IdentityCase{{"the number alone, on any volume"}, kNumberOnly, kOnOtherVolume, true},
                      IdentityCase{{"the number alone, another"}, kNumberOnly, kOtherFile, false},
                      IdentityCase{{"two numbers alone"}, kNumberOnly, kOtherNumberOnly, false},
                      IdentityCase{{"nothing known, a file"}, kUnknown, kFile, true},
                      IdentityCase{{"nothing known, twice"}, kUnknown, kUnknown, true},
                      IdentityCase{{"nothing known, a device"}, kUnknown, kDevice, false},
                      IdentityCase{{"nothing known, no such file"}, kUnknown, std::nullopt, false}),
    testing_support::case_name<IdentityCase>);

}  // namespace
}  // namespace console
