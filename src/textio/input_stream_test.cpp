/*
 * Checks the line reads, the look-ahead and the opening and closing of the text-mode input streams
 * against expected texts and state flags. One table of cases, each a run of reads on one stream,
 * goes through a file, a file read in pieces, bytes in memory and the read in place, and each must
 * give the same results. A generated test holds the dropping of CRs and the cut at Ctrl-Z to a
 * byte-at-a-time model. The remaining tests cover what outlives a single read: flags, buffered
 * characters, pieces read ahead, the file held and the tied output.
 */
#include "textio/input_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/input_rest.h"
#include "tests/labelled_case.h"
#include "tests/temp_dir.h"
#include "textio/output_stream.h"

namespace textio {
namespace {

using testing_support::TempDir;

using testing_support::rest_of;

// What one read must leave: the text up to its first NUL, and the state after it, flags of earlier
// reads included.
struct Read {
  std::string text;
  StreamState state;
};

// The capacity counts the terminating NUL, so that 5 lets a read store four characters. The reads
// follow one another on the same stream, each starting where the last one stopped.
struct LineCase : testing_support::Labelled {
  std::string data;
  std::int16_t capacity;
  std::vector<Read> reads;
};

class LineRead : public ::testing::TestWithParam<LineCase> {};

void expect_reads(InputStream& s, const LineCase& c) {
  for (std::size_t i = 0; i < c.reads.size(); ++i) {
    // No byte is a NUL beforehand, so the text compared below can end only at one that read_line
    // stored.
    std::vector<char> buffer(std::size_t(c.capacity) + 1, '#');
    std::size_t length = s.read_line(buffer.data(), c.capacity);
    EXPECT_EQ(std::string(buffer.data()), c.reads[i].text) << "read " << i;
    EXPECT_EQ(length, c.reads[i].text.size()) << "read " << i << ": the length of the text, to its NUL";
    EXPECT_EQ(s.state(), c.reads[i].state) << "read " << i;
  }
}

TEST_P(LineRead, GivesTextsAndFlags) {
  TempDir dir;
  dir.write("in", GetParam().data);
  FileInput s;
  s.open(dir.file("in").c_str());
  ASSERT_EQ(s.state(), StreamState::good);
  expect_reads(s, GetParam());
}

// Read in pieces of any size, a block's among them and sizes across it:
// the same texts and states as block by block.
TEST_P(LineRead, InPiecesGivesTheSame) {
  TempDir dir;
  dir.write("in", GetParam().data);
  // Pieces of 1 make each block a single byte, so that a CR alone leaves an empty block, which
  // refill must pass over without taking it for the end. A piece of 513 is handed on as a block of
  // 512 and a block of 1.
  for (std::size_t piece : {1, 3, 511, 512, 513, 1 << 16}) {
    SCOPED_TRACE(piece);
    FileInput s;
    s.read_in_pieces(piece);
    s.open(dir.file("in").c_str());
    expect_reads(s, GetParam());
  }
}

TEST_P(LineRead, FromMemoryGivesTheSame) {
  // The stream keeps a view of these bytes, not a copy; the test's parameter outlives it.
  MemoryInput s(GetParam().data);
  expect_reads(s, GetParam());
}

// The read in place where the buffer holds the line, read_line where it
// does not: the same texts and the same states, read after read.
TEST_P(LineRead, InPlaceWhereTheBufferHoldsItGivesTheSame) {
  const LineCase& c = GetParam();
  MemoryInput s(c.data);
  for (std::size_t i = 0; i < c.reads.size(); ++i) {
    std::vector<char> buffer(std::size_t(c.capacity) + 1, '#');
    std::string text;
    // The room leaves out the NUL, hence capacity - 1. Nothing is buffered at the first read, so
    // read_line does that one and fills the buffer. With "abcd\nx" and capacity 5, read_line gives
    // "abcd", the read in place then gives the empty text before the break, and "x", with neither
    // a break nor a full room, falls back to read_line, which sets eof.
    if (std::optional<std::string_view> in_place = s.read_line_in_buffer(std::size_t(c.capacity - 1))) {
      text = *in_place;
    } else {
      text.assign(buffer.data(), s.read_line(buffer.data(), c.capacity));
    }
    EXPECT_EQ(text, c.reads[i].text) << "read " << i;
    EXPECT_EQ(s.state(), c.reads[i].state) << "read " << i;
  }
}

// Longer than a block of 512, so that its line needs a second refill.
const std::string kLong600(600, 'x');
// One short of a block, so that the character appended to it is the block's last: a CR there is
// parted from its LF.
const std::string kLong511(511, 'a');

// A read sets eof when it needs a character past the data, and failed as well when it has stored
// none. So "abcd" with capacity 5 stays good, its room of four being full before the end is met,
// while "last" with capacity 10 gives eof. Characters after a NUL are consumed although the text
// ends before them: from "ab\0cdef" a room of four takes the NUL and the c too, and the next read
// starts at d.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRead,
    ::testing::Values(
        LineCase{{"exactly capacity leaves the break"},
                 "abcd\nx",
                 5,
                 {{"abcd", StreamState::good}, {"", StreamState::good}, {"x", StreamState::eof}}},
        LineCase{{"longer line goes on in the next read"},
                 "abcdefg\n",
                 5,
                 {{"abcd", StreamState::good},
                  {"efg", StreamState::good},
                  {"", StreamState::eof | StreamState::failed}}},
        LineCase{{"empty line"}, "\nA\n", 5, {{"", StreamState::good}, {"A", StreamState::good}}},
        LineCase{{"blanks are kept"}, "  a b  \n", 20, {{"  a b  ", StreamState::good}}},
        LineCase{{"last line without a break"},
                 "last",
                 10,
                 {{"last", StreamState::eof}, {"", StreamState::eof | StreamState::failed}}},
        LineCase{{"last line of capacity without a break"},
                 "abcd",
                 5,
                 {{"abcd", StreamState::good}, {"", StreamState::eof | StreamState::failed}}},
        LineCase{{"empty file"}, "", 5, {{"", StreamState::eof | StreamState::failed}}},
        LineCase{{"CR LF and a lone CR"},
                 "Museum\r\nA\rB\n",
                 20,
                 {{"Museum", StreamState::good}, {"AB", StreamState::good}}},
        LineCase{{"Ctrl-Z ends the data"},
                 "abc\n\x1a"
                 "def\n",
                 20,
                 {{"abc", StreamState::good},
                  {"", StreamState::eof | StreamState::failed},
                  {"", StreamState::eof | StreamState::failed}}},
        LineCase{{"0xFF is a character"},
                 "a\xff"
                 "b\n",
                 20,
                 {{"a\xff"
                   "b",
                   StreamState::good}}},
        LineCase{{"NUL is stored and ends the text"},
                 std::string("a\0b\nz", 5),
                 20,
                 {{"a", StreamState::good}, {"z", StreamState::eof}}},
        LineCase{{"NUL first"},
                 std::string("\0ab\nz\n", 6),
                 20,
                 {{"", StreamState::good}, {"z", StreamState::good}}},
        LineCase{{"NUL last"},
                 std::string("ab\0\nz\n", 6),
                 20,
                 {{"ab", StreamState::good}, {"z", StreamState::good}}},
        LineCase{{"NUL in a full room"},
                 std::string("ab\0cdef\n", 8),
                 5,
                 {{"ab", StreamState::good}, {"def", StreamState::good}}},
        LineCase{{"NUL in the part after the block boundary"},
                 kLong511 + std::string("xy\0z\nq", 6),
                 1000,
                 {{kLong511 + "xy", StreamState::good}, {"q", StreamState::eof}}},
        LineCase{
            {"capacity 1 consumes nothing"}, "abc", 1, {{"", StreamState::good}, {"", StreamState::good}}},
        LineCase{{"line across the block boundary"},
                 kLong600 + "\nz",
                 1000,
                 {{kLong600, StreamState::good}, {"z", StreamState::eof}}},
        LineCase{{"CR LF split by the block boundary"},
                 kLong511 + "\r\nz\n",
                 1000,
                 {{kLong511, StreamState::good},
                  {"z", StreamState::good},
                  {"", StreamState::eof | StreamState::failed}}},
        LineCase{{"Ctrl-Z in a later block"},
                 kLong600 + "\x1a"
                            "z\n",
                 1000,
                 {{kLong600, StreamState::eof}, {"", StreamState::eof | StreamState::failed}}}),
    testing_support::case_name<LineCase>);

// Every length over the first blocks, CRs at each place of the spans that
// drop them, runs of them, and every other byte value beside them; in half
// the cases a Ctrl-Z somewhere.
TEST(TextMode, TheCharactersAreAllButTheCrsBeforeTheFirstCtrlZ) {
  // A fixed seed gives the same data in every run, so that a failing length and density can be
  // reproduced.
  std::uint32_t seed = 1;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  auto not_ctrl_z = [&next] {
    // Draws from 255 values and moves those from 0x1a up by one: 0x19 stays, 0x1a becomes 0x1b and
    // 254 becomes 255. A CR can still come out, so a density of 0 does not mean data without CRs.
    std::uint32_t byte = next() % 255;
    return char(byte + (byte >= 0x1a ? 1 : 0));
  };
  // Goes up to 1064 bytes, which is 40 into the third block and so past the first 32-byte span
  // there.
  for (std::size_t length = 1; length <= 2 * kInputBlock + 40; ++length) {
    for (unsigned density : {0u, 1u, 8u, 64u, 100u}) {  // in hundredths
      std::string data(length, '\0');
      for (char& c : data) c = next() % 100 < density ? '\r' : not_ctrl_z();
      // Placed after the fill, which yields no Ctrl-Z itself, so that there is at most one; it may
      // replace a CR.
      if (next() % 2 == 0) data[next() % length] = '\x1a';
      std::string expected;
      for (char c : data) {
        if (c == '\x1a') break;
        if (c != '\r') expected += c;
      }
      MemoryInput s(data);
      ASSERT_EQ(rest_of(s), expected) << "length " << length << ", density " << density;
    }
  }
}

TEST(NextChar, PeeksWithoutConsumingOrSettingFlags) {
  MemoryInput s("\xff\n");
  // The byte 0xFF must come back as 255, distinct from the end marker, which is -1.
  EXPECT_EQ(s.next_char(), 255);
  EXPECT_EQ(s.next_char(), 255);
  char buffer[8];
  s.read_line(buffer, 8);
  EXPECT_EQ(std::string(buffer), "\xff");
  // This look-ahead meets the end of the data but leaves the state good; the flags come with the
  // next read_line, which finds nothing to store.
  EXPECT_EQ(s.next_char(), kEndMarker);
  EXPECT_EQ(s.state(), StreamState::good);
  s.read_line(buffer, 8);
  EXPECT_EQ(s.state(), StreamState::eof | StreamState::failed);
  EXPECT_EQ(s.next_char(), kEndMarker);
}

// The second line is in the buffer when the state fails: the reads that
// serve it from there must see the failure all the same.
TEST(FailedState, StopsTheReadsAndKeepsWhatIsBufferedForAfterTheClear) {
  MemoryInput s("ab\ncd\n");
  char buffer[8];
  s.read_line(buffer, 8);
  ASSERT_EQ(std::string(buffer), "ab");
  s.add_state(StreamState::failed);
  // Any flag sets limit_ to 0, which turns away both inline reads, while at_ and end_ still mark
  // "cd" and its break as buffered.
  EXPECT_EQ(s.read_line_in_buffer(7), std::nullopt);
  EXPECT_EQ(s.read_line(buffer, 8), 0u);
  EXPECT_EQ(std::string(buffer), "");
  EXPECT_EQ(s.next_char(), kEndMarker);
  s.clear_state();
  EXPECT_EQ(s.read_line_in_buffer(7), std::optional<std::string_view>("cd"));
  // eof alone stops a read as well: read_line gives an empty text and adds failed.
  s.add_state(StreamState::eof);
  EXPECT_EQ(s.read_line(buffer, 8), 0u);
  EXPECT_EQ(s.state(), StreamState::eof | StreamState::failed);
  s.clear_state();
  EXPECT_EQ(s.next_char(), kEndMarker);
}

TEST(NextChar, EmptyDataGivesEndMarker) {
  MemoryInput s("");
  EXPECT_EQ(s.next_char(), kEndMarker);
  EXPECT_EQ(s.state(), StreamState::good);
}

TEST(OpenClose, MissingFileAndDirectoryAreBad) {
  TempDir dir;
  // A directory may open, but is then closed again as unreadable, so that both names end with a
  // bad state and no file held.
  for (const std::string& name : {dir.file("missing"), dir.path()}) {
    FileInput s;
    s.open(name.c_str());
    EXPECT_EQ(s.state(), StreamState::bad) << name;
    EXPECT_TRUE(is_failure(s.state()));
    EXPECT_FALSE(is_eof(s.state()));
    EXPECT_EQ(s.file(), platform::kNoFile);
  }
}

TEST(OpenClose, ReopenStartsAgainFromAGoodState) {
  TempDir dir;
  dir.write("in", "one\n");
  FileInput s;
  char buffer[8];
  s.open(dir.file("in").c_str());
  s.read_line(buffer, 8);
  s.read_line(buffer, 8);
  EXPECT_EQ(s.state(), StreamState::eof | StreamState::failed);
  s.close();
  EXPECT_EQ(s.state(), StreamState::good);
  // The first file's end was already met; the open must forget that, or refill would take nothing
  // from the new file.
  s.open(dir.file("in").c_str());
  EXPECT_EQ(s.state(), StreamState::good);
  EXPECT_EQ(rest_of(s), "one\n");
}

// What was read ahead of a closed file is not the next file's start.
TEST(OpenClose, ThePieceReadAheadGoesWithTheFile) {
  TempDir dir;
  dir.write("first", std::string(2000, 'x'));  // more than the stream's block takes
  dir.write("second", "four\n");
  FileInput s;
  s.read_in_pieces(1 << 16);
  char buffer[8];
  s.open(dir.file("first").c_str());
  s.read_line(buffer, 8);
  // The first 512 bytes are in the stream's block and the other 1488 in the piece. The close drops
  // the block's rest, and the next open resets the piece's bounds.
  s.close();
  s.open(dir.file("second").c_str());
  EXPECT_EQ(rest_of(s), "four\n");
}

TEST(OpenClose, OpenWhileOpenFailsAndKeepsTheFile) {
  TempDir dir;
  dir.write("first", "abc\n");
  dir.write("second", "xyz\n");
  FileInput s;
  char buffer[3];
  s.open(dir.file("first").c_str());
  // A capacity of 3 takes "ab" and leaves "c\n", which the refused open must not lose.
  s.read_line(buffer, 3);
  s.open(dir.file("second").c_str());
  EXPECT_EQ(s.state(), StreamState::failed);
  EXPECT_EQ(rest_of(s), "c\n");
  s.close();
  EXPECT_EQ(s.state(), StreamState::good);
  // No file is left to close, which counts as a failure.
  s.close();
  EXPECT_EQ(s.state(), StreamState::failed);
}

TEST(OpenClose, ReadErrorCountsAsTheEnd) {
  TempDir dir;
  platform::Handle write_only = platform::open_for_writing(dir.file("out").c_str());
  ASSERT_NE(write_only, platform::kNoFile);
  FileInput s;
  // Reading a handle opened for writing gives an error, and with nothing stored the state is that
  // of an empty file.
  s.attach(write_only);
  char buffer[8];
  s.read_line(buffer, 8);
  EXPECT_EQ(s.state(), StreamState::eof | StreamState::failed);
  // An attached file is not the stream's to close, so the test closes it.
  platform::close(write_only);
}

TEST(Tie, FlushesOnlyWhenNewInputIsNeeded) {
  char room[16];
  MemoryOutput out(room);
  MemoryInput in("a\nb\n");
  in.tie_to(&out);
  char buffer[8];
  out.write_text("prompt");
  // Nothing is buffered yet, so the prompt is flushed before the refill. That refill takes both
  // lines, so the second read needs no new input and leaves the four characters of "more"
  // unflushed.
  in.read_line(buffer, 8);
  EXPECT_EQ(out.stored(), "prompt");
  out.write_text("more");
  in.read_line(buffer, 8);
  EXPECT_EQ(out.stored(), "prompt");
  EXPECT_EQ(out.buffered(), 4u);
}

}  // namespace
}  // namespace textio
