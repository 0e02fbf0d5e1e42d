// The messages where the C library has no gettext: the English texts.
#include "platform/i18n.h"

namespace platform {

void adopt_user_language() {}

const char* translated(const char* english) noexcept { return english; }

}  // namespace platform
