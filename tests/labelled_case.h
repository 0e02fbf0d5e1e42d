// Table-driven test cases that carry a label: the label names the test
// and is what a failure prints for the case.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <concepts>
#include <ostream>
#include <string>

namespace testing_support {

struct Labelled {
  const char* label;
};

template <std::derived_from<Labelled> Case>
std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.label;
}

template <std::derived_from<Labelled> Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (char c : std::string(info.param.label)) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

}  // namespace testing_support
