#include "console/console.h"

namespace console {
namespace {

template <class Plain, class Utf8, class Variant>
auto* choose(Variant& streams, bool utf8) {
  if (utf8) return static_cast<Plain*>(&streams.template emplace<Utf8>());
  return &streams.template emplace<Plain>();
}

}  // namespace

StandardConsole::StandardConsole(bool locale_is_utf8) {
  platform::Handle out = platform::standard_output();
  chosen_out_ =
      choose<textio::FileOutput, Utf8TerminalOutput>(out_, locale_is_utf8 && platform::is_terminal(out));
  attach_output(*chosen_out_, out, platform::kind_of(out) == platform::FileKind::character_device);
  platform::Handle in = platform::standard_input();
  typed_in_utf8_ = locale_is_utf8 && platform::is_terminal(in);
  chosen_in_ = choose<textio::FileInput, Utf8TerminalInput>(in_, typed_in_utf8_);
  attach_input(*chosen_in_, in);
  chosen_in_->tie_to(chosen_out_);
}

Console StandardConsole::view() { return {*chosen_out_, *chosen_in_, chosen_out_->file(), typed_in_utf8_}; }

bool write_plain(std::string_view text) {
  return platform::write_all(platform::standard_output(), reinterpret_cast<const unsigned char*>(text.data()),
                             text.size());
}

void clear_screen() { platform::clear_terminal(); }

void discard_unread_input() { platform::discard_typed_input(platform::standard_input()); }

}  // namespace console
