// The texts that a run writes on the console: the prompt and the messages
// of its failures, each exactly as the old program wrote it.
#pragma once

#include <optional>
#include <string_view>

namespace catalogue {

inline constexpr std::string_view kPrompt = "enter file name - ";

enum class Message {
  report_unusable,       // the report cannot be written
  catalogue_unreadable,  // the catalogue cannot be opened or read
  too_many_lines,        // more lines than the count holds
  queries_unreadable,    // the query file cannot be opened or read
  out_of_memory,
};

/// The console text of a message; no line break before or after it.
std::string_view text_of(Message message);

/// What a stage gives back: nothing, or the message of the failure that
/// ends the run. A type of its own, not a name for the optional, so that
/// no stage's failure can be dropped unseen.
struct [[nodiscard]] Outcome : std::optional<Message> {
  using std::optional<Message>::optional;
};

}  // namespace catalogue
