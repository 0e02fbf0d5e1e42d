// The worked examples of the real rendering: values and their texts.
#pragma once

namespace testing_support {

struct RenderExample {
  float value;
  const char* text;
};

inline constexpr RenderExample kWorkedRenderings[] = {
    {0.0f, "0"},
    {150.0f, "150"},
    {12.5f, "12.5"},
    {0.1f, "0.1"},
    {3.14159265f, "3.141593"},
    {0.0001f, "1e-04"},
    {0.00001f, "1e-05"},
    {1234567.0f, "1234567"},
    {12345678.0f, "12345678"},
    {-2.5f, "-2.5"},
    {99.99f, "99.989998"},
    {35.5f, "35.5"},
    {0.001f, "0.001"},
    {16777216.0f, "1.677722e+07"},
    {100000000.0f, "1e+08"},
    {123456784.0f, "1.234567e+08"},
};

}  // namespace testing_support
