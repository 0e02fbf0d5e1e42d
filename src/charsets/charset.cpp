#include "charsets/charset.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

namespace charsets {
namespace {

constexpr unsigned char kUnknown = '?';
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

struct Alias {
  std::string_view name;
  Charset charset;
};

// The names iconv (and the Windows code-page API's users) know the four
// sets by, upper case.
constexpr Alias kAliases[] = {
    {"CP866", Charset::cp866},    {"866", Charset::cp866},    {"IBM866", Charset::cp866},
    {"CSIBM866", Charset::cp866}, {"UTF-8", Charset::utf8},   {"UTF8", Charset::utf8},
    {"CP1251", Charset::cp1251},  {"1251", Charset::cp1251},  {"WINDOWS-1251", Charset::cp1251},
    {"MS-CYRL", Charset::cp1251}, {"KOI8-R", Charset::koi8r}, {"CSKOI8R", Charset::koi8r},
};

// The upper half of Windows-1251 in Unicode; 0x98 is undefined there. A
// table of the program's own rather than the system's converter: glibc's
// iconv takes this set from a loadable module that a minimal root (such
// as the ARM test root) may lack, and a catalogue must read the same
// everywhere. The tests hold it to the system's converter where there is
// one.
constexpr char16_t kNoCharacter = 0xFFFF;
constexpr char16_t kCp1251High[128] = {
    u'Ђ', u'Ѓ', u'‚', u'ѓ', u'„', u'…', u'†',      u'‡', u'€', u'‰', u'Љ', u'‹',         u'Њ',
    u'Ќ', u'Ћ', u'Џ', u'ђ', u'‘', u'’', u'“',      u'”', u'•', u'–', u'—', kNoCharacter, u'™',
    u'љ', u'›', u'њ', u'ќ', u'ћ', u'џ', u'\u00A0', u'Ў', u'ў', u'Ј', u'¤', u'Ґ',         u'¦',
    u'§', u'Ё', u'©', u'Є', u'«', u'¬', u'\u00AD', u'®', u'Ї', u'°', u'±', u'І',         u'і',
    u'ґ', u'µ', u'¶', u'·', u'ё', u'№', u'є',      u'»', u'ј', u'Ѕ', u'ѕ', u'ї',         u'А',
    u'Б', u'В', u'Г', u'Д', u'Е', u'Ж', u'З',      u'И', u'Й', u'К', u'Л', u'М',         u'Н',
    u'О', u'П', u'Р', u'С', u'Т', u'У', u'Ф',      u'Х', u'Ц', u'Ч', u'Ш', u'Щ',         u'Ъ',
    u'Ы', u'Ь', u'Э', u'Ю', u'Я', u'а', u'б',      u'в', u'г', u'д', u'е', u'ж',         u'з',
    u'и', u'й', u'к', u'л', u'м', u'н', u'о',      u'п', u'р', u'с', u'т', u'у',         u'ф',
    u'х', u'ц', u'ч', u'ш', u'щ', u'ъ', u'ы',      u'ь', u'э', u'ю', u'я',
};

// The upper half of KOI8-R, the old Unix Cyrillic set: box drawing, then
// the letters in the order of their Latin look-alikes, so that text with
// the eighth bit lost still reads; the program's own table, as above.
constexpr char16_t kKoi8rHigh[128] = {
    u'─', u'│', u'┌', u'┐', u'└', u'┘', u'├', u'┤', u'┬', u'┴', u'┼',      u'▀', u'▄', u'█', u'▌', u'▐',
    u'░', u'▒', u'▓', u'⌠', u'■', u'∙', u'√', u'≈', u'≤', u'≥', u'\u00A0', u'⌡', u'°', u'²', u'·', u'÷',
    u'═', u'║', u'╒', u'ё', u'╓', u'╔', u'╕', u'╖', u'╗', u'╘', u'╙',      u'╚', u'╛', u'╜', u'╝', u'╞',
    u'╟', u'╠', u'╡', u'Ё', u'╢', u'╣', u'╤', u'╥', u'╦', u'╧', u'╨',      u'╩', u'╪', u'╫', u'╬', u'©',
    u'ю', u'а', u'б', u'ц', u'д', u'е', u'ф', u'г', u'х', u'и', u'й',      u'к', u'л', u'м', u'н', u'о',
    u'п', u'я', u'р', u'с', u'т', u'у', u'ж', u'в', u'ь', u'ы', u'з',      u'ш', u'э', u'щ', u'ч', u'ъ',
    u'Ю', u'А', u'Б', u'Ц', u'Д', u'Е', u'Ф', u'Г', u'Х', u'И', u'Й',      u'К', u'Л', u'М', u'Н', u'О',
    u'П', u'Я', u'Р', u'С', u'Т', u'У', u'Ж', u'В', u'Ь', u'Ы', u'З',      u'Ш', u'Э', u'Щ', u'Ч', u'Ъ'};

// The code page 866 byte of each character from U+0080 to U+07FF, whose
// UTF-8 form is two bytes (the Cyrillic letters among them), made once
// from code page 866's own; 0, which no such character has, where it has
// none.
constexpr char32_t kFirstTwoByte = 0x80;
const std::array<unsigned char, 0x800 - kFirstTwoByte>& two_byte_cp866() {
  static const auto made = [] {
    std::array<unsigned char, 0x800 - kFirstTwoByte> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
      int byte = cp866_of(char32_t(kFirstTwoByte + i));
      t[i] = static_cast<unsigned char>(byte < 0 ? 0 : byte);
    }
    return t;
  }();
  return made;
}

static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");

// Copies the ASCII at the start of length bytes, which every set shares
// with code page 866, up to the first byte from 0x80, eight bytes at a
// time, each eight stored whole: `into` has room for length bytes. Gives
// how many it kept.
std::size_t copy_ascii(const unsigned char* bytes, std::size_t length, unsigned char* into) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t i = 0;
  for (; length - i >= sizeof kHighBits; i += sizeof kHighBits) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    std::memcpy(into + i, &word, sizeof word);
    if (std::uint64_t marked = word & kHighBits; marked != 0)
      return i + std::size_t(std::countr_zero(marked)) / 8;
  }
  for (; i < length && bytes[i] < 0x80; ++i) into[i] = bytes[i];
  return i;
}

// Whether two bytes are a well-formed UTF-8 pair: a lead of two bytes
// (never C0 or C1, which only lead longer forms than needed) and a
// continuation.
bool is_pair(const unsigned char* bytes) {
  return bytes[0] >= 0xC2 && bytes[0] <= 0xDF && (bytes[1] & 0xC0) == 0x80;
}

// A set of one byte for each character: ASCII as it is, and each byte
// from 0x80 by a table of its code page 866 byte, made once from the set's
// characters, so that a byte costs a look-up; a '?' that stands for a
// character code page 866 lacks, or for the byte the set leaves undefined,
// is marked there, to be noted.
template <char32_t (*kCharacter)(unsigned char)>
class SingleByteDecoder final : public CharsetDecoder {
 public:
  std::size_t decode(const unsigned char* bytes, std::size_t length, unsigned char* out) override {
    piece_ = out;
    const Table& t = table();
    for (std::size_t i = 0; i < length;) {
      i += copy_ascii(bytes + i, length - i, out + i);
      for (; i < length && bytes[i] >= 0x80; ++i) {
        unsigned char byte = bytes[i];
        out[i] = t.cp866[byte];
        if (t.substituted[byte]) {
          char32_t character = kCharacter(byte);
          bool malformed = character == kNotACharacter;
          note(malformed ? byte : character, malformed, out + i);
        }
      }
    }
    written_ += length;
    return length;
  }
  std::size_t finish(unsigned char*) override { return 0; }

 private:
  struct Table {
    std::array<unsigned char, 256> cp866{};
    std::array<bool, 256> substituted{};
  };
  static const Table& table() {
    static const Table made = [] {
      Table t;
      for (std::size_t byte = 0; byte < t.cp866.size(); ++byte) {
        char32_t character = kCharacter(static_cast<unsigned char>(byte));
        int cp866 = character == kNotACharacter ? -1 : cp866_of(character);
        t.substituted[byte] = cp866 < 0;
        t.cp866[byte] = static_cast<unsigned char>(cp866 < 0 ? kUnknown : cp866);
      }
      return t;
    }();
    return made;
  }
};

}  // namespace

std::optional<Charset> charset_named(std::string_view name) {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  for (const Alias& alias : kAliases) {
    if (alias.name == upper) return alias.charset;
  }
  return {};
}

char32_t koi8r_character(unsigned char byte) { return byte < 0x80 ? byte : kKoi8rHigh[byte - 0x80]; }

char32_t cp1251_character(unsigned char byte) {
  if (byte < 0x80) return byte;
  char16_t c = kCp1251High[byte - 0x80];
  return c == kNoCharacter ? kNotACharacter : c;
}

std::string_view name_of(Charset charset) {
  switch (charset) {
    case Charset::cp866:
      return "cp866";
    case Charset::utf8:
      return "utf-8";
    case Charset::cp1251:
      return "cp1251";
    case Charset::koi8r:
      return "koi8-r";
  }
  return {};
}

std::string_view title_of(Charset charset) {
  switch (charset) {
    case Charset::cp866:
      return "code page 866";
    case Charset::utf8:
      return "UTF-8";
    case Charset::cp1251:
      return "Windows-1251";
    case Charset::koi8r:
      return "KOI8-R";
  }
  return {};
}

std::size_t Utf8Decoder::decode(const unsigned char* bytes, std::size_t length, unsigned char* out) {
  piece_ = out;
  std::size_t i = 0;
  // The bytes of a mark begun go to the sequence as any would: a mark cut
  // short is the sequence it began, broken off; a whole one is dropped
  // with it.
  for (; mark_seen_ >= 0 && i < length; ++i) {
    if (bytes[i] != kByteOrderMark[mark_seen_]) {
      mark_seen_ = -1;
      break;
    }
    if (++mark_seen_ == 3) {
      mark_seen_ = -1;
      sequence_.drop();
      ++i;
      break;
    }
    sequence_.take(bytes[i], [](char32_t, bool) {});  // a mark's first bytes end no character
  }
  unsigned char* at = out;
  auto emit = [this, &at](char32_t character, bool malformed) { at = put(character, malformed, at); };
  const auto& two_byte = two_byte_cp866();
  while (i < length) {
    // Between characters, the common ones in line: ASCII eight bytes at a
    // time, then pairs by the table; anything else, and a character that
    // the piece's end cuts, byte by byte through the sequence.
    if (sequence_.idle()) {
      std::size_t from = i;
      std::size_t ascii = copy_ascii(bytes + i, length - i, at);
      i += ascii;
      at += ascii;
      for (; length - i >= 2 && is_pair(bytes + i); i += 2) {
        char32_t character = char32_t(bytes[i] & 0x1F) << 6 | (bytes[i + 1] & 0x3F);
        unsigned char byte = two_byte[character - kFirstTwoByte];
        if (byte != 0) {
          *at++ = byte;
        } else {
          at = put(character, false, at);
        }
      }
      if (i != from) continue;
    }
    sequence_.take(bytes[i++], emit);
  }
  std::size_t n = std::size_t(at - out);
  written_ += n;
  return n;
}

std::size_t Utf8Decoder::finish(unsigned char* out) {
  piece_ = out;
  unsigned char* at = out;
  sequence_.finish([this, &at](char32_t lead, bool malformed) { at = put(lead, malformed, at); });
  std::size_t n = std::size_t(at - out);
  written_ += n;
  return n;
}

std::size_t Utf16Decoder::decode(const char16_t* units, std::size_t length, unsigned char* out) {
  unsigned char* at = out;
  auto emit = [&at](char32_t c, bool lone) {
    int byte = lone ? -1 : cp866_of(c);
    *at++ = byte < 0 ? kUnknown : static_cast<unsigned char>(byte);
  };
  for (std::size_t i = 0; i < length; ++i) sequence_.take(units[i], emit);
  return static_cast<std::size_t>(at - out);
}

std::size_t Utf16Decoder::finish(unsigned char* out) {
  unsigned char* at = out;
  sequence_.finish([&at](char32_t, bool) { *at++ = kUnknown; });
  return static_cast<std::size_t>(at - out);
}

std::unique_ptr<CharsetDecoder> decoder_for(Charset charset) {
  switch (charset) {
    case Charset::cp866:
      return nullptr;
    case Charset::utf8:
      return std::make_unique<Utf8Decoder>(Utf8Decoder::Mark::dropped);
    case Charset::cp1251:
      return std::make_unique<SingleByteDecoder<cp1251_character>>();
    case Charset::koi8r:
      return std::make_unique<SingleByteDecoder<koi8r_character>>();
  }
  return nullptr;
}

}  // namespace charsets
