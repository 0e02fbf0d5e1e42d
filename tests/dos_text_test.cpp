// The goldens' code page 866 table agrees with the C library's converter,
// where it has one (a cross-built C library may not).
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "tests/program_run.h"

namespace testing_support {
namespace {

TEST(DosText, AgreesWithIconv) {
  iconv_t converter = iconv_open("CP866", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP866 converter here";
  std::string utf8 =
      "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё│═╒╤╕╞╪╡╘╧╛ ~";
  std::string out(utf8.size(), '\0');
  char* in_at = utf8.data();
  std::size_t in_left = utf8.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  ASSERT_NE(iconv(converter, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1));
  iconv_close(converter);
  out.resize(out.size() - out_left);
  EXPECT_EQ(dos_text(utf8), out);
  EXPECT_EQ(dos_text("a\nb"), "a\r\nb");
}

}  // namespace
}  // namespace testing_support
