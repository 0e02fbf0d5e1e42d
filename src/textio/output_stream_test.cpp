/*
 * Checks the exact bytes, flags and block boundaries that output streams give, on real files in a
 * temporary directory and in memory. A table of short write sequences runs against both kinds of
 * stream and must give the same bytes. Further tests watch when bytes leave the buffer, and two of
 * them drive it with pseudo-random texts against an expected string built apart from the stream.
 * The rest cover opening, failed writes, memory that is too small, and unit flush. Reading a file
 * while its stream is still open is how the tests tell buffered bytes from passed-on ones.
 */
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
  // Declared before the stream, so it is destroyed after it. The close must come before the read,
  // since it passes on what is still buffered.
  TempDir dir;
  FileOutput s;
  s.open(dir.file("out").c_str());
  writes(s);
  s.close();
  return dir.read("out");
}

// The writes take the base class, so that one case can run on a file and on memory alike.
struct WidthCase : testing_support::Labelled {
  std::function<void(OutputStream&)> writes;
  std::string bytes;
};

class ValueWrite : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ValueWrite, GivesBytes) { EXPECT_EQ(written(GetParam().writes), GetParam().bytes); }

TEST_P(ValueWrite, IntoMemoryGivesTheSame) {
  // Room for the longest expected text of the table, 20 bytes; a longer case would make the flush
  // fail.
  char room[64];
  MemoryOutput s(room);
  GetParam().writes(s);
  // MemoryOutput has no close, and stored() is empty until a flush.
  s.flush();
  EXPECT_EQ(s.stored(), GetParam().bytes);
  EXPECT_EQ(s.state(), StreamState::good);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueWrite,
                         ::testing::Values(WidthCase{{"width serves one text"},
                                                     [](OutputStream& s) {
                                                       // The fill is 10 - 3 = 7 blanks; the second text
                                                       // finds no width and follows directly.
                                                       s.set_width(10);
                                                       s.write_text("abc");
                                                       s.write_text("de");
                                                     },
                                                     "       abcde"},
                                           WidthCase{{"long text is not cut and the width is spent"},
                                                     [](OutputStream& s) {
                                                       s.set_width(6);
                                                       s.write_text("12345678");
                                                       // The width is used up even where it adds no fill,
                                                       // as 8 characters already exceed 6.
                                                       EXPECT_EQ(s.pending_width(), 0);
                                                     },
                                                     "12345678"},
                                           WidthCase{{"character"},
                                                     [](OutputStream& s) {
                                                       s.set_width(3);
                                                       s.write_char('\xB3');
                                                     },
                                                     "  \xB3"},
                                           WidthCase{{"line end is padded"},
                                                     [](OutputStream& s) {
                                                       // A line break counts as one character towards the
                                                       // width though it is stored as two bytes: 4 - 1 = 3
                                                       // blanks.
                                                       s.set_width(4);
                                                       s.line_end();
                                                     },
                                                     "   \r\n"},
                                           WidthCase{{"empty text"},
                                                     [](OutputStream& s) {
                                                       // An empty text still takes the width. The pending
                                                       // width sets the limit to 0, so even a length of 0
                                                       // fails the inline test and the text goes to
                                                       // write_value for its 5 blanks.
                                                       s.set_width(5);
                                                       s.write_text("");
                                                     },
                                                     "     "},
                                           WidthCase{{"fill goes before the sign"},
                                                     [](OutputStream& s) {
                                                       // The sign is part of the length: "-2.5" is 4
                                                       // characters, which leaves 2 blanks, both before the
                                                       // minus.
                                                       s.set_width(6);
                                                       s.write_real(-2.5f);
                                                     },
                                                     "  -2.5"},
                                           WidthCase{{"integers"},
                                                     [](OutputStream& s) {
                                                       // Zero and the two ends of the 16-bit range, where
                                                       // the digit loop and the negation have their edge
                                                       // cases.
                                                       for (std::int16_t v : {0, 3, -5, 32767, -32768}) {
                                                         s.write_int(v);
                                                         s.write_char(' ');
                                                       }
                                                     },
                                                     "0 3 -5 32767 -32768 "},
                                           WidthCase{{"only LF changes"},
                                                     [](OutputStream& s) {
                                                       // The CR at the end stays single, since it is the LF
                                                       // that brings a CR with it.
                                                       s.write_text("\n\n\nMin price: \x80\xff\r");
                                                     },
                                                     "\r\n\r\n\r\nMin price: \x80\xff\r"}),
                         testing_support::case_name<WidthCase>);

TEST(Buffer, TextWithLineBreaksWaitsForTheFlush) {
  TempDir dir;
  FileOutput s;
  s.open(dir.file("out").c_str());
  s.write_text("\n\n\nMin price: ");
  // Line breaks inside a text do not flush; line_end does.
  EXPECT_EQ(dir.read("out"), "");
  s.line_end();
  EXPECT_EQ(dir.read("out"), "\r\n\r\n\r\nMin price: \r\n");
  s.close();
}

TEST(Buffer, FullBufferIsPassedOnBeforeTheNextByte) {
  TempDir dir;
  FileOutput s;
  s.open(dir.file("out").c_str());
  // Exactly 512 characters but 513 bytes once the CR is stored. The block is measured in
  // characters, so the text fills it without passing it on.
  std::string block(kOutputBlock - 1, 'x');
  block += '\n';
  s.write_text(block.c_str());
  EXPECT_EQ(dir.read("out"), "");
  // The count is 512 and the limit 513, so one more character fails the inline test. write_value
  // then flushes the full block before storing the y, which is left alone in the buffer.
  s.write_char('y');
  EXPECT_EQ(dir.read("out"), std::string(kOutputBlock - 1, 'x') + "\r\n");
  EXPECT_EQ(s.buffered(), 1u);
  s.close();
  // 511 letters, CR, LF and the y: 514 bytes.
  EXPECT_EQ(dir.read("out").size(), kOutputBlock + 2);
}

// Each flush's bytes with a CR before every LF, whatever the mix: every
// length of a block, line breaks at each place of the conversion's spans,
// runs of them, and every other byte value beside them.
TEST(Buffer, EveryFlushHasACrBeforeEachLineBreakAndNothingElseChanges) {
  // A fixed seed gives the same texts on each run. The generator returns the upper half of its
  // state, as the low bits of such a sequence repeat after a short period.
  std::uint32_t seed = 1;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (std::size_t length = 1; length <= kOutputBlock; ++length) {
    for (unsigned density : {0u, 1u, 8u, 64u, 100u}) {  // in hundredths
      std::string text(length, '\0');
      // A density of 100 makes the text line breaks throughout. A density of 0 does not rule them
      // out, for the random byte can be one too.
      for (char& c : text) c = next() % 100 < density ? '\n' : char(next() % 256);
      std::string expected;
      for (char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
      // Twice the block, for the case of 512 line breaks stored as 1024 bytes.
      std::string room(2 * kOutputBlock, '\0');
      MemoryOutput s(room);
      s.write_bytes(text.data(), text.size());
      s.flush();
      ASSERT_EQ(s.stored(), expected) << "length " << length << ", density " << density;
    }
  }
}

// Keeps each flush apart, to see where the blocks end.
class FlushLog final : public OutputStream {
 public:
  // Its pass_on takes everything, so the stream stays good and each entry in flushes is one call
  // of flush that found bytes.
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
    // At most 89 characters, so the writes come up to a block's end at many different offsets.
    std::string text(next() % 90, '\0');
    for (char& c : text) c = char(next() % 256);
    // Each branch makes one kind of write and leaves in text the characters it should have added,
    // fill and line break included, for the expected string.
    switch (next() % 5) {
      case 0:
        // write_in_line does not search for line breaks, so a random one left in would be stored
        // without its CR.
        std::erase(text, '\n');
        s.write_in_line(text.data(), text.size());
        break;
      case 4:
        std::erase(text, '\n');
        s.write_on_new_line(text.data(), text.size());
        // Added after the call, because write_on_new_line writes the break itself.
        text.insert(text.begin(), '\n');
        break;
      case 1:
        s.write_char('\n');
        text.assign(1, '\n');
        break;
      case 2:
        // Leads into the branch of write_bytes that stores a leading line break first and then
        // looks at the remainder.
        if (!text.empty()) text[0] = '\n';
        s.write_bytes(text.data(), text.size());
        break;
      default: {
        std::size_t width = next() % 40;
        s.set_width(std::int16_t(width));
        std::erase(text, '\n');
        text.resize(std::min<std::size_t>(text.size(), 20));
        s.write_text(text);
        // The same sum as in write_value: a text of 5 with width 12 gets 7 blanks, and one as long
        // as its width or longer gets none. Width 0 is among the values drawn and pads nothing.
        if (text.size() < width) text = std::string(width - text.size(), ' ') + text;
        break;
      }
    }
    expected += text;
  }
  // Passes on the last, partly filled block, which would otherwise be absent from the log.
  s.flush();
  std::string all;
  for (std::size_t i = 0; i < s.flushes.size(); ++i) {
    std::string block = s.flushes[i];
    std::string plain;
    for (std::size_t at = 0; at < block.size(); ++at) {
      if (block[at] == '\n') {
        ASSERT_TRUE(at > 0 && block[at - 1] == '\r') << "flush " << i;
      }
      // Drops just the CR that stands directly before an LF. A CR of the text followed by a line
      // break is stored as CR CR LF; the first of them is kept and the second skipped, which gives
      // back what was written.
      if (block[at] == '\r' && at + 1 < block.size() && block[at + 1] == '\n') continue;
      plain += block[at];
    }
    // The last flush is the explicit one and holds whatever was left. The earlier ones come from
    // full blocks, so each must stand for 512 characters however many bytes it takes.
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
  s.open(dir.file("out").c_str());
  EXPECT_EQ(s.state(), StreamState::good);
  // The old content is gone as soon as the file is opened, before anything is written.
  EXPECT_EQ(dir.read("out"), "");
  s.close();
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("out")));
}

TEST(OpenWrite, FailuresLeaveTheStateExact) {
  TempDir dir;
  FileOutput s;
  // A directory cannot be opened for writing, and the next path lacks its parent directories. Both
  // leave the stream without a file, which is why the third open can succeed and reset the state
  // to good.
  s.open(dir.path().c_str());
  EXPECT_EQ(s.state(), StreamState::bad);
  s.open(dir.file("no/such/path").c_str());
  EXPECT_EQ(s.state(), StreamState::bad);
  s.open(dir.file("out").c_str());
  EXPECT_EQ(s.state(), StreamState::good);
  s.write_text("kept");
  // The stream already holds a file, so the open fails before the opener is called and "other" is
  // never created.
  s.open(dir.file("other").c_str());
  EXPECT_EQ(s.state(), StreamState::failed);
  EXPECT_FALSE(dir.exists("other"));
  s.write_text("dropped");
  // The failed state stops the new text, but "kept" was buffered before it and the close still
  // flushes it to the first file.
  s.close();
  EXPECT_EQ(dir.read("out"), "kept");
}

// The file is one that was opened for reading only.
TEST(WriteError, MakesLaterWritesVanishAndKeepsTheWidth) {
  TempDir dir;
  dir.write("read-only", "");
  FileOutput s;
  s.attach(platform::open_for_reading(dir.file("read-only").c_str()), false);
  // Attaching does not find out whether the file can be written. The text is buffered as usual,
  // and the error appears at the flush in line_end.
  ASSERT_EQ(s.state(), StreamState::good);
  s.write_text("lost");
  s.line_end();
  EXPECT_EQ(s.state(), StreamState::bad);
  s.set_width(9);
  s.write_text("more");
  // A bad stream drops the text before it takes the width, so the 9 is still pending and nothing
  // is buffered.
  EXPECT_EQ(s.pending_width(), 9);
  EXPECT_EQ(s.buffered(), 0u);
  s.close();
  EXPECT_EQ(s.state(), StreamState::bad);
}

TEST(MemoryOutput, AFlushThatDoesNotFitMakesItBadAndStoresNothingOfIt) {
  char room[8];
  MemoryOutput s(room);
  s.write_text("abc\n");
  s.flush();
  EXPECT_EQ(s.stored(), "abc\r\n");
  // "abc" with its CR LF took 5 of the 8 bytes. Four more do not fit in the remaining 3, and none
  // of them is stored.
  s.write_text("defg");
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(s.state(), StreamState::bad);
  EXPECT_EQ(s.stored(), "abc\r\n");
  // One byte would fit in the room, but the stream is bad by now and the write is dropped before
  // it reaches the buffer.
  s.write_text("h");
  EXPECT_EQ(s.buffered(), 0u);
}

TEST(UnitFlush, EveryValueReachesTheFile) {
  TempDir dir;
  FileOutput s;
  s.attach(platform::open_for_writing(dir.file("out").c_str()), true);
  // No flush or line_end is called here: write_value flushes at its end because the stream was
  // attached with unit flush on.
  s.write_text("enter\n");
  EXPECT_EQ(dir.read("out"), "enter\r\n");
  s.close();
}

}  // namespace
}  // namespace textio
