#include "exchange/zip_read.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "exchange/zip.h"

namespace exchange {
namespace {

std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Raw deflate, as zip holds it, at zlib's default level.
std::string deflated(std::string_view text) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
            Z_OK);
  std::string out(deflateBound(&stream, uLong(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = uInt(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

void put16(std::string& out, std::uint32_t value) {
  out += char(value & 0xFF);
  out += char(value >> 8 & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// An entry as a test makes it: its data as they stand in the archive, and
// what the headers say of them, which a test may make wrong.
struct Entry {
  std::string name;
  std::string data;
  std::uint16_t method;
  std::uint32_t crc;
  std::uint32_t size;
  std::uint16_t flags = 0;
};

Entry stored(std::string name, std::string text) {
  const auto crc = crc32(text);
  const auto size = std::uint32_t(text.size());
  return {std::move(name), std::move(text), 0, crc, size};
}

Entry deflated_entry(std::string name, std::string_view text) {
  return {std::move(name), deflated(text), 8, crc32(text), std::uint32_t(text.size())};
}

void put_common(std::string& out, const Entry& entry) {
  put16(out, 20);
  put16(out, entry.flags);
  put16(out, entry.method);
  put32(out, 0);  // the time and date
  put32(out, entry.crc);
  put32(out, std::uint32_t(entry.data.size()));
  put32(out, entry.size);
  put16(out, std::uint32_t(entry.name.size()));
  put16(out, 0);
}

// The archive of the entries, and its end record; the entry count the end
// gives unless said.
std::string archive_of(const std::vector<Entry>& entries, std::uint32_t count = 0xFFFFFFFF) {
  std::string archive;
  std::string directory;
  for (const Entry& entry : entries) {
    const auto offset = std::uint32_t(archive.size());
    put32(archive, 0x04034B50);
    put_common(archive, entry);
    archive += entry.name + entry.data;
    put32(directory, 0x02014B50);
    put16(directory, 20);
    put_common(directory, entry);
    put16(directory, 0);  // no comment
    put16(directory, 0);  // the first disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += entry.name;
  }
  const auto directory_offset = std::uint32_t(archive.size());
  archive += directory;
  if (count == 0xFFFFFFFF) count = std::uint32_t(entries.size());
  put32(archive, 0x06054B50);
  put32(archive, 0);
  put16(archive, count);
  put16(archive, count);
  put32(archive, std::uint32_t(directory.size()));
  put32(archive, directory_offset);
  put16(archive, 0);
  return archive;
}

// An entry's bytes, or its failure's message.
std::string read_of(std::string_view archive, std::string_view name, std::size_t most = 1 << 20) {
  auto zip = ZipArchive::open(bytes_of(archive));
  if (auto* failure = std::get_if<ZipFailure>(&zip)) return failure->message;
  auto read = std::get<ZipArchive>(zip).read(name, most);
  if (auto* failure = std::get_if<ZipFailure>(&read)) return failure->message;
  return std::get<std::string>(read);
}

// What the writer makes, the reader gives back: each entry by its name,
// the empty one too, and no other.
TEST(ZipArchive, ReadsBackWhatTheWriterWrote) {
  StoredZip writer;
  writer.add("[Content_Types].xml", {"<Types/>"});
  writer.add("xl/worksheets/sheet1.xml", {"<worksheet>", "</worksheet>"});
  writer.add("empty", {});
  const std::string archive = std::move(writer).finish();
  auto zip = ZipArchive::open(bytes_of(archive));
  ASSERT_TRUE(std::holds_alternative<ZipArchive>(zip));
  const auto& opened = std::get<ZipArchive>(zip);
  EXPECT_TRUE(opened.has("empty"));
  EXPECT_FALSE(opened.has("xl/worksheets"));
  EXPECT_EQ(read_of(archive, "[Content_Types].xml"), "<Types/>");
  EXPECT_EQ(read_of(archive, "xl/worksheets/sheet1.xml"), "<worksheet></worksheet>");
  EXPECT_EQ(read_of(archive, "empty"), "");
  EXPECT_EQ(read_of(StoredZip().finish(), "a"),
            "the workbook lacks a part that it names or that every workbook has");
}

// Deflated entries, as spreadsheets write them: text, nothing at all, and
// a long run that deflate makes a few bytes of; after a comment on the end.
TEST(ZipArchive, InflatesDeflatedEntries) {
  const std::string long_run(100'000, 'x');
  std::string archive = archive_of({deflated_entry("a.xml", "<a>\xD0\xAD</a>"), deflated_entry("none", ""),
                                    deflated_entry("run", long_run), stored("b", "stored")});
  archive[archive.size() - 2] = 5;  // a comment of five bytes
  archive += "hello";
  EXPECT_EQ(read_of(archive, "a.xml"), "<a>\xD0\xAD</a>");
  EXPECT_EQ(read_of(archive, "none"), "");
  EXPECT_EQ(read_of(archive, "run"), long_run);
  EXPECT_EQ(read_of(archive, "b"), "stored");
}

// Every refusal, each of an archive that is damaged or hostile in one way.
TEST(ZipArchive, RefusesDamagedAndHostileArchives) {
  const std::string text = "<worksheet/>";
  const Entry good = deflated_entry("a", text);
  auto with = [&good](auto change) {
    Entry entry = good;
    change(entry);
    return archive_of({entry});
  };
  std::string zip64 = archive_of({good});
  zip64[zip64.size() - 12] = zip64[zip64.size() - 11] =
      '\xFF';  // the entry count zip64 leaves to its own end
  std::string in_parts = archive_of({good});
  in_parts[in_parts.size() - 18] = 1;  // this disk's number
  std::string outside = archive_of({good});
  outside[outside.size() - 5] = 0x10;  // the directory's offset, past its end
  std::string moved = archive_of({good});
  moved[moved.size() - 27] = 1;  // the entry's local header's offset: a byte into it
  std::vector<Entry> many(ZipArchive::kMostEntries + 1, stored("", ""));
  for (std::size_t i = 0; i < many.size(); ++i) many[i].name = std::to_string(i);
  const std::string bomb(10 << 20, '\0');
  struct Case {
    std::string label;
    std::string archive;
    std::string message;
  } cases[] = {
      {"no archive", "not a zip", "not a zip archive: it has no end of a central directory"},
      {"nothing", "", "not a zip archive: it has no end of a central directory"},
      {"zip64", zip64, "the zip archive is in the zip64 format, which is not read"},
      {"zip64 entry", with([](Entry& e) { e.size = 0xFFFFFFFF; }),
       "the zip archive is in the zip64 format, which is not read"},
      {"in parts", in_parts, "the zip archive is in parts, which are not read"},
      {"directory outside", outside, "the zip archive is damaged: its directory lies outside it"},
      {"fewer entries than counted", archive_of({good}, 2),
       "the zip archive is damaged: its directory does not hold the entries it counts"},
      {"too many entries", archive_of(many), "the zip archive has more entries than a workbook has"},
      {"one name twice", archive_of({good, stored("a", "")}), "the zip archive has two entries of one name"},
      {"encrypted", with([](Entry& e) { e.flags = 1; }), "the workbook is encrypted"},
      {"bzip2", with([](Entry& e) { e.method = 12; }),
       "a part of the zip archive is compressed by another method than deflate"},
      {"says it is larger than allowed", archive_of({deflated_entry("a", bomb)}),
       "a part of the workbook is larger than a catalogue's could be"},
      {"inflates to more than it says", with([&bomb](Entry& e) {
         e.data = deflated(bomb);
         e.crc = crc32(bomb.substr(0, 1000));
         e.size = 1000;
       }),
       "the zip archive is damaged: a part's data are not as its directory says"},
      {"says it inflates to more than deflate can make", with([](Entry& e) { e.size = 1 << 20; }),
       "the zip archive is damaged: a part says it is larger than its compressed data can make"},
      {"inflates to less than it says", with([](Entry& e) { ++e.size; }),
       "the zip archive is damaged: a part's data are not as its directory says"},
      {"deflate cut short", with([](Entry& e) { e.data.pop_back(); }),
       "the zip archive is damaged: a part's data are not as its directory says"},
      {"no deflate", with([](Entry& e) { e.data = "\xFF\xFF\xFF\xFF"; }),
       "the zip archive is damaged: a part's data are not as its directory says"},
      {"stored of two sizes", archive_of({[] {
         Entry e = stored("a", "ab");
         e.size = 1;
         return e;
       }()}),
       "the zip archive is damaged: a part's data are not as its directory says"},
      {"local header elsewhere", moved,
       "the zip archive is damaged: a part's data are not as its directory says"},
      {"bad CRC-32", with([](Entry& e) { ++e.crc; }),
       "the zip archive is damaged: a part fails its CRC-32 check"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_of(c.archive, "a", 1 << 20), c.message) << c.label;
}

}  // namespace
}  // namespace exchange
