/*
 * Picks a failure's console wording by switch, as a view of a string literal, so a caller may keep
 * it without copying.
 */
#include "run/messages.h"

namespace catalogue {

std::string_view text_of(Message message) {
  switch (message) {
    case Message::report_unusable:
      return "fail";
    case Message::catalogue_unreadable:
      return "Fail to read file data";
    case Message::too_many_lines:
      return "Too many lines in file data";
    case Message::queries_unreadable:
      return "Fail";
    case Message::out_of_memory:
      return "Not enough memory";
  }
  // Reached only by a value that is no enumerator; the view is then empty.
  return {};
}

}  // namespace catalogue
