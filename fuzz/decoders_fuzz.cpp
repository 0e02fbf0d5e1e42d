// Random bytes through each decoder of -f, whole and in pieces cut where
// the input says: the same code page 866 text and substitutions either
// way, one byte for each character or byte not valid, and each '?' that
// stands for something noted where it stands.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charsets/charset.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Decoded {
  std::string text;
  std::vector<charsets::Substitution> substitutions;
};

Decoded decoded(charsets::Charset charset, const std::string& bytes, const std::vector<std::size_t>& cuts) {
  std::unique_ptr<charsets::CharsetDecoder> decoder = charsets::decoder_for(charset);
  Decoded out;
  decoder->keep_substitutions(&out.substitutions);
  std::size_t at = 0;
  auto decode = [&](std::size_t to) {
    std::vector<unsigned char> room(to - at + 1);
    std::size_t n =
        decoder->decode(reinterpret_cast<const unsigned char*>(bytes.data()) + at, to - at, room.data());
    check(n <= room.size());
    out.text.append(reinterpret_cast<const char*>(room.data()), n);
    at = to;
  };
  for (std::size_t cut : cuts) decode(cut);
  decode(bytes.size());
  unsigned char last[1];
  out.text.append(reinterpret_cast<const char*>(last), decoder->finish(last));
  return out;
}

bool same(const Decoded& a, const Decoded& b) {
  if (a.text != b.text || a.substitutions.size() != b.substitutions.size()) return false;
  for (std::size_t i = 0; i < a.substitutions.size(); ++i) {
    const charsets::Substitution& x = a.substitutions[i];
    const charsets::Substitution& y = b.substitutions[i];
    if (x.at != y.at || x.character != y.character || x.malformed != y.malformed) return false;
  }
  return true;
}

std::size_t plain_ascii(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += c < 0x80 && c != '?' ? 1 : 0;
  return n;
}

void check_one(charsets::Charset charset, const std::string& bytes, const std::vector<std::size_t>& cuts) {
  Decoded whole = decoded(charset, bytes, {});
  check(same(whole, decoded(charset, bytes, cuts)));
  check(whole.text.size() <= bytes.size());
  // ASCII is itself in every set, and nothing else becomes ASCII but '?'.
  check(plain_ascii(whole.text) == plain_ascii(bytes));
  std::size_t after = 0;
  for (const charsets::Substitution& s : whole.substitutions) {
    check(s.at >= after && s.at < whole.text.size() && whole.text[s.at] == '?');
    check(s.malformed ? s.character <= 0xFF : s.character >= 0x80);
    after = s.at + 1;
  }
  if (charset == charsets::Charset::cp1251 || charset == charsets::Charset::koi8r)
    check(whole.text.size() == bytes.size());
}

}  // namespace

// The first byte: how many cuts, each at the offset of the two bytes after
// it; the rest is the text, decoded in each set that has a decoder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::size_t count = data[0] % 8;
  if (size < 1 + 2 * count) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1 + 2 * count, size - 1 - 2 * count);
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0, at = 0; i < count; ++i) {
    at = std::max(at, (std::size_t(data[1 + 2 * i]) << 8 | data[2 + 2 * i]) % (bytes.size() + 1));
    cuts.push_back(at);
  }
  for (charsets::Charset charset : {charsets::Charset::cp866, charsets::Charset::utf8,
                                    charsets::Charset::cp1251, charsets::Charset::koi8r}) {
    if (charsets::decoder_for(charset) != nullptr) check_one(charset, bytes, cuts);
  }
  return 0;
}
