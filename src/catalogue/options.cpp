/*
 * Answers the two options that need no run. The arguments are searched in order, and the first one
 * recognised has its fixed text written through write_plain and gives true; with no match nothing
 * is written and the result is false.
 */
#include "catalogue/options.h"

#include <cstring>

#include "console/console.h"

namespace catalogue {
namespace {

#ifndef MUSEUMS_VERSION
#error "the build gives MUSEUMS_VERSION"
#endif

// Adjacent literals are joined at compile time, so MUSEUMS_VERSION must expand to a quoted string.
constexpr char kVersion[] = "museums " MUSEUMS_VERSION "\n";

constexpr char kHelp[] =
    "Usage: museums\n"
    "Turns a fixed-column museum catalogue into a framed report and answers\n"
    "name queries against it, as the old DOS catalogue program did.\n"
    "\n"
    "It asks for the catalogue file name (at most 14 characters), reads the\n"
    "catalogue (one museum per line, code page 866), echoes every record, and\n"
    "writes the report to res.cpp in the current directory; then it answers\n"
    "each name in poisk.dat, in the same report.\n"
    "\n"
    "  --help     show this help and end\n"
    "  --version  show the version and end\n"
    "\n"
    "Exit status: 0 after a complete run; 1 when a file could not be opened,\n"
    "read or written, with a message on the console.\n"
    "\n"
    "See man museums for the files, the messages and the terminal.\n";

}  // namespace

bool answer_option(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // Only an exact match counts, and other arguments are passed over: "x --version --help" writes
    // the version alone.
    const char* answer = std::strcmp(argv[i], "--help") == 0      ? kHelp
                         : std::strcmp(argv[i], "--version") == 0 ? kVersion
                                                                  : nullptr;
    if (answer != nullptr) {
      console::write_plain(answer);
      return true;
    }
  }
  return false;
}

}  // namespace catalogue
