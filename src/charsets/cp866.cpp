#include "charsets/cp866.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace charsets {
namespace {

constexpr unsigned char kFirstHigh = 0x80;

// Bytes 0x80 to 0xFF.
constexpr char16_t kHigh[128] = {
    u'А', u'Б', u'В', u'Г', u'Д', u'Е', u'Ж', u'З', u'И', u'Й', u'К', u'Л', u'М', u'Н', u'О', u'П',
    u'Р', u'С', u'Т', u'У', u'Ф', u'Х', u'Ц', u'Ч', u'Ш', u'Щ', u'Ъ', u'Ы', u'Ь', u'Э', u'Ю', u'Я',
    u'а', u'б', u'в', u'г', u'д', u'е', u'ж', u'з', u'и', u'й', u'к', u'л', u'м', u'н', u'о', u'п',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'р', u'с', u'т', u'у', u'ф', u'х', u'ц', u'ч', u'ш', u'щ', u'ъ', u'ы', u'ь', u'э', u'ю', u'я',
    u'Ё', u'ё', u'Є', u'є', u'Ї', u'ї', u'Ў', u'ў', u'°', u'∙', u'·', u'√', u'№', u'¤', u'■', u'\u00A0',
};

// The way back from a character to its byte, which a decoder asks of
// every letter it reads: the letters of a catalogue, in Unicode's Cyrillic
// block, straight from a table of that block (0 where the code page lacks
// one); the rest of the high half by character, searched by halves.
constexpr char32_t kFirstCyrillic = 0x400;
constexpr auto kCyrillic = [] {
  std::array<unsigned char, 0x100> table{};
  for (std::size_t i = 0; i < std::size(kHigh); ++i) {
    if (kHigh[i] - kFirstCyrillic < table.size())
      table[kHigh[i] - kFirstCyrillic] = static_cast<unsigned char>(kFirstHigh + i);
  }
  return table;
}();

struct ByCharacter {
  char16_t character;
  unsigned char byte;
};
constexpr auto kByCharacter = [] {
  std::array<ByCharacter, std::size(kHigh)> table{};
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = {kHigh[i], static_cast<unsigned char>(kFirstHigh + i)};
  std::sort(table.begin(), table.end(),
            [](ByCharacter a, ByCharacter b) { return a.character < b.character; });
  return table;
}();
static_assert(std::adjacent_find(kByCharacter.begin(), kByCharacter.end(),
                                 [](ByCharacter a, ByCharacter b) { return a.character == b.character; }) ==
                  kByCharacter.end(),
              "each character has one byte");

// Bytes 0x00 to 0x1F as the code page's screen shows them; a NUL as a blank.
constexpr char16_t kControlPictures[32] = {
    u' ', u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    u'►', u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
};
constexpr char16_t kDeletePicture = u'⌂';

// A byte's character, and as a terminal shows it.
constexpr char32_t character_of(unsigned char byte) {
  return byte < kFirstHigh ? byte : kHigh[byte - kFirstHigh];
}

constexpr char32_t shown_character_of(unsigned char byte) {
  if (byte == '\n' || byte == '\r') return byte;
  if (byte < 0x20) return kControlPictures[byte];
  if (byte == 0x7F) return kDeletePicture;
  return character_of(byte);
}

// The UTF-8 form of each byte, for the runs: its bytes, and how many.
struct Utf8Form {
  unsigned char bytes[kMostUtf8Bytes];
  unsigned char length;
};
using Utf8Forms = std::array<Utf8Form, 256>;

constexpr Utf8Forms utf8_forms(char32_t (*character)(unsigned char)) {
  Utf8Forms forms{};
  for (std::size_t byte = 0; byte < forms.size(); ++byte) {
    Utf8Form& form = forms[byte];
    form.length = static_cast<unsigned char>(
        encode_utf8(character(static_cast<unsigned char>(byte)), form.bytes) - form.bytes);
  }
  return forms;
}
constexpr Utf8Forms kUtf8Forms = utf8_forms(character_of);
constexpr Utf8Forms kShownUtf8Forms = utf8_forms(shown_character_of);

static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");

// Of eight bytes, those that are not their own UTF-8 form, or shown, by
// the high bit of each: every byte from 0x80, and when shown a control
// byte, below 0x20 (which 0x60 added leaves below 0x80) or 0x7F (which 1
// added lifts to 0x80). A sum carries into the next byte only from a byte
// at 0x80 or above, so that the lowest byte marked is marked rightly.
constexpr std::uint64_t kEachByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x80 * kEachByte;
template <bool kShown>
std::uint64_t not_as_they_are(std::uint64_t word) {
  if constexpr (kShown) return (word | ~(word + 0x60 * kEachByte) | (word + kEachByte)) & kHighBits;
  return word & kHighBits;
}

// The same for one byte.
template <bool kShown>
bool is_marked(unsigned char byte) {
  if constexpr (kShown) return byte >= 0x80 || byte < 0x20 || byte == 0x7F;
  return byte >= 0x80;
}

// One byte by its form, whose three bytes are stored whatever its length.
unsigned char* put_form(const Utf8Forms& forms, unsigned char byte, unsigned char* out) {
  const Utf8Form& form = forms[byte];
  std::memcpy(out, form.bytes, kMostUtf8Bytes);
  return out + form.length;
}

// Eight bytes at a time: stored whole, and kept as far as the first that
// is not its own form, which then goes by its form. The out pointer never
// passes kMostUtf8Bytes for each byte before it, so that each store stays
// within the room for the bytes written so far and those being written.
template <bool kShown>
unsigned char* put_run(const unsigned char* bytes, std::size_t length, unsigned char* out) {
  const Utf8Forms& forms = kShown ? kShownUtf8Forms : kUtf8Forms;
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  std::size_t i = 0;
  while (length - i >= kWord) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, kWord);
    std::memcpy(out, &word, kWord);
    std::uint64_t marked = not_as_they_are<kShown>(word);
    if (marked == 0) {
      out += kWord;
      i += kWord;
      continue;
    }
    std::size_t kept = std::size_t(std::countr_zero(marked)) / 8;
    out += kept;
    i += kept;
    do {  // the bytes of a word of Cyrillic, or of a frame's line, go on by their forms
      out = put_form(forms, bytes[i], out);
    } while (++i < length && is_marked<kShown>(bytes[i]));
  }
  for (; i < length; ++i) out = put_form(forms, bytes[i], out);
  return out;
}

}  // namespace

char32_t unicode_of(unsigned char byte) { return character_of(byte); }

int cp866_of(char32_t c) {
  if (c < kFirstHigh) return static_cast<int>(c);
  if (c - kFirstCyrillic < kCyrillic.size()) {
    unsigned char byte = kCyrillic[c - kFirstCyrillic];
    return byte != 0 ? byte : -1;
  }
  const ByCharacter* end = std::end(kByCharacter);
  const ByCharacter* found = std::lower_bound(
      std::begin(kByCharacter), end, c, [](const ByCharacter& e, char32_t key) { return e.character < key; });
  return found != end && found->character == c ? found->byte : -1;
}

unsigned char* put_utf8(unsigned char byte, unsigned char* out) { return encode_utf8(unicode_of(byte), out); }

unsigned char* put_utf8_run(const unsigned char* bytes, std::size_t length, unsigned char* out) {
  return put_run<false>(bytes, length, out);
}

std::string utf8_of_cp866(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    unsigned char bytes[kMostUtf8Bytes];
    unsigned char* end = put_utf8(static_cast<unsigned char>(c), bytes);
    out.append(reinterpret_cast<const char*>(bytes), std::size_t(end - bytes));
  }
  return out;
}

unsigned char* put_utf8_shown(unsigned char byte, unsigned char* out) {
  return encode_utf8(shown_character_of(byte), out);
}

unsigned char* put_utf8_run_shown(const unsigned char* bytes, std::size_t length, unsigned char* out) {
  return put_run<true>(bytes, length, out);
}

}  // namespace charsets
