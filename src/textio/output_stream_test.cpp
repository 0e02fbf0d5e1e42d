#include "textio/output_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/labelled_case.h"
#include "tests/temp_dir.h"

namespace textio {
namespace {

using testing_support::TempDir;

// Writes through a fresh stream on a file and gives the file's bytes.
std::string written(const std::function<void(OutputStream&)>& writes) {
  TempDir dir;
  FileOutput s;
  open_output(s, dir.file("out").c_str());
  writes(s);
  close_output(s);
  return dir.read("out");
}

struct WidthCase : testing_support::Labelled {
  std::function<void(OutputStream&)> writes;
  std::string bytes;
};

class ValueWrite : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ValueWrite, GivesBytes) { EXPECT_EQ(written(GetParam().writes), GetParam().bytes); }

TEST_P(ValueWrite, IntoMemoryGivesTheSame) {
  char room[64];
  MemoryOutput s(room);
  GetParam().writes(s);
  flush_output(s);
  EXPECT_EQ(s.stored(), GetParam().bytes);
  EXPECT_EQ(s.state(), StreamState::good);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueWrite,
                         ::testing::Values(WidthCase{{"width serves one text"},
                                                     [](OutputStream& s) {
                                                       set_width(s, 10);
                                                       write_text(s, "abc");
                                                       write_text(s, "de");
                                                     },
                                                     "       abcde"},
                                           WidthCase{{"long text is not cut and the width is spent"},
                                                     [](OutputStream& s) {
                                                       set_width(s, 6);
                                                       write_text(s, "12345678");
                                                       EXPECT_EQ(s.pending_width(), 0);
                                                     },
                                                     "12345678"},
                                           WidthCase{{"character"},
                                                     [](OutputStream& s) {
                                                       set_width(s, 3);
                                                       write_char(s, '\xB3');
                                                     },
                                                     "  \xB3"},
                                           WidthCase{{"line end is padded"},
                                                     [](OutputStream& s) {
                                                       set_width(s, 4);
                                                       line_end(s);
                                                     },
                                                     "   \r\n"},
                                           WidthCase{{"empty text"},
                                                     [](OutputStream& s) {
                                                       set_width(s, 5);
                                                       write_text(s, "");
                                                     },
                                                     "     "},
                                           WidthCase{{"fill goes before the sign"},
                                                     [](OutputStream& s) {
                                                       set_width(s, 6);
                                                       write_real(s, -2.5f);
                                                     },
                                                     "  -2.5"},
                                           WidthCase{{"integers"},
                                                     [](OutputStream& s) {
                                                       for (std::int16_t v : {0, 3, -5, 32767, -32768}) {
                                                         write_int(s, v);
                                                         write_char(s, ' ');
                                                       }
                                                     },
                                                     "0 3 -5 32767 -32768 "},
                                           WidthCase{{"only LF changes"},
                                                     [](OutputStream& s) {
                                                       write_text(s, "\n\n\nMin price: \x80\xff\r");
                                                     },
                                                     "\r\n\r\n\r\nMin price: \x80\xff\r"}),
                         testing_support::case_name<WidthCase>);

TEST(Buffer, TextWithLineBreaksWaitsForTheFlush) {
  TempDir dir;
  FileOutput s;
  open_output(s, dir.file("out").c_str());
  write_text(s, "\n\n\nMin price: ");
  EXPECT_EQ(dir.read("out"), "");
  line_end(s);
  EXPECT_EQ(dir.read("out"), "\r\n\r\n\r\nMin price: \r\n");
  close_output(s);
}

TEST(Buffer, FullBufferIsPassedOnBeforeTheNextByte) {
  TempDir dir;
  FileOutput s;
  open_output(s, dir.file("out").c_str());
  std::string block(kOutputBlock - 1, 'x');
  block += '\n';
  write_text(s, block.c_str());
  EXPECT_EQ(dir.read("out"), "");
  write_char(s, 'y');
  EXPECT_EQ(dir.read("out"), std::string(kOutputBlock - 1, 'x') + "\r\n");
  EXPECT_EQ(s.buffered(), 1u);
  close_output(s);
  EXPECT_EQ(dir.read("out").size(), kOutputBlock + 2);
}

// Each flush's bytes with a CR before every LF, whatever the mix: every
// length of a block, line breaks at each place of the conversion's spans,
// runs of them, and every other byte value beside them.
TEST(Buffer, EveryFlushHasACrBeforeEachLineBreakAndNothingElseChanges) {
  std::uint32_t seed = 1;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (std::size_t length = 1; length <= kOutputBlock; ++length) {
    for (unsigned density : {0u, 1u, 8u, 64u, 100u}) {  // in hundredths
      std::string text(length, '\0');
      for (char& c : text) c = next() % 100 < density ? '\n' : char(next() % 256);
      std::string expected;
      for (char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
      std::string room(2 * kOutputBlock, '\0');
      MemoryOutput s(room);
      write_bytes(s, text.data(), text.size());
      flush_output(s);
      ASSERT_EQ(s.stored(), expected) << "length " << length << ", density " << density;
    }
  }
}

// Keeps each flush apart, to see where the blocks end.
class FlushLog final : public OutputStream {
 public:
  FlushLog() { reset(false); }
  std::vector<std::string> flushes;

 private:
  bool pass_on(const unsigned char* bytes, std::size_t length) override {
    flushes.emplace_back(reinterpret_cast<const char*>(bytes), length);
    return true;
  }
};

// The CRs are stored as the writes go, but a block still ends after 512
// written bytes: texts with and without line breaks, line breaks alone or
// before a text, and widths, mixed so that every kind of write meets the
// block's end.
TEST(Buffer, EveryBlockHoldsItsBytesWrittenWhateverTheWritesThatFillIt) {
  std::uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  FlushLog s;
  std::string expected;  // as written, before the CRs
  for (int write = 0; write < 3000; ++write) {
    std::string text(next() % 90, '\0');
    for (char& c : text) c = char(next() % 256);
    switch (next() % 5) {
      case 0:
        std::erase(text, '\n');
        write_in_line(s, text.data(), text.size());
        break;
      case 4:
        std::erase(text, '\n');
        write_on_new_line(s, text.data(), text.size());
        text.insert(text.begin(), '\n');
        break;
      case 1:
        write_char(s, '\n');
        text.assign(1, '\n');
        break;
      case 2:
        if (!text.empty()) text[0] = '\n';
        write_bytes(s, text.data(), text.size());
        break;
      default: {
        std::size_t width = next() % 40;
        set_width(s, std::int16_t(width));
        std::erase(text, '\n');
        text.resize(std::min<std::size_t>(text.size(), 20));
        write_text(s, text);
        if (text.size() < width) text = std::string(width - text.size(), ' ') + text;
        break;
      }
    }
    expected += text;
  }
  flush_output(s);
  std::string all;
  for (std::size_t i = 0; i < s.flushes.size(); ++i) {
    std::string block = s.flushes[i];
    std::string plain;
    for (std::size_t at = 0; at < block.size(); ++at) {
      if (block[at] == '\n') {
        ASSERT_TRUE(at > 0 && block[at - 1] == '\r') << "flush " << i;
      }
      if (block[at] == '\r' && at + 1 < block.size() && block[at + 1] == '\n') continue;
      plain += block[at];
    }
    if (i + 1 < s.flushes.size()) {
      EXPECT_EQ(plain.size(), kOutputBlock) << "flush " << i;
    }
    all += plain;
  }
  EXPECT_EQ(all, expected);
}

TEST(OpenWrite, TruncatesAndCreatesAnOrdinaryFile) {
  TempDir dir;
  dir.write("out", "older content");
  FileOutput s;
  open_output(s, dir.file("out").c_str());
  EXPECT_EQ(s.state(), StreamState::good);
  EXPECT_EQ(dir.read("out"), "");
  close_output(s);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("out")));
}

TEST(OpenWrite, FailuresLeaveTheStateExact) {
  TempDir dir;
  FileOutput s;
  open_output(s, dir.path().c_str());
  EXPECT_EQ(s.state(), StreamState::bad);
  open_output(s, dir.file("no/such/path").c_str());
  EXPECT_EQ(s.state(), StreamState::bad);
  open_output(s, dir.file("out").c_str());
  EXPECT_EQ(s.state(), StreamState::good);
  write_text(s, "kept");
  open_output(s, dir.file("other").c_str());
  EXPECT_EQ(s.state(), StreamState::failed);
  EXPECT_FALSE(dir.exists("other"));
  write_text(s, "dropped");
  close_output(s);
  EXPECT_EQ(dir.read("out"), "kept");
}

// The file is one that was opened for reading only.
TEST(WriteError, MakesLaterWritesVanishAndKeepsTheWidth) {
  TempDir dir;
  dir.write("read-only", "");
  FileOutput s;
  attach_output(s, platform::open_for_reading(dir.file("read-only").c_str()), false);
  ASSERT_EQ(s.state(), StreamState::good);
  write_text(s, "lost");
  line_end(s);
  EXPECT_EQ(s.state(), StreamState::bad);
  set_width(s, 9);
  write_text(s, "more");
  EXPECT_EQ(s.pending_width(), 9);
  EXPECT_EQ(s.buffered(), 0u);
  close_output(s);
  EXPECT_EQ(s.state(), StreamState::bad);
}

TEST(MemoryOutput, AFlushThatDoesNotFitMakesItBadAndStoresNothingOfIt) {
  char room[8];
  MemoryOutput s(room);
  write_text(s, "abc\n");
  flush_output(s);
  EXPECT_EQ(s.stored(), "abc\r\n");
  write_text(s, "defg");
  EXPECT_FALSE(flush_output(s));
  EXPECT_EQ(s.state(), StreamState::bad);
  EXPECT_EQ(s.stored(), "abc\r\n");
  write_text(s, "h");
  EXPECT_EQ(s.buffered(), 0u);
}

TEST(UnitFlush, EveryValueReachesTheFile) {
  TempDir dir;
  FileOutput s;
  attach_output(s, platform::open_for_writing(dir.file("out").c_str()), true);
  write_text(s, "enter\n");
  EXPECT_EQ(dir.read("out"), "enter\r\n");
  close_output(s);
}

}  // namespace
}  // namespace textio
